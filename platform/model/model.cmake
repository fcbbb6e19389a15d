# The state-database model types, generated from platform/model/*.model.
#
# Sets CORVEX_MODEL_GEN_DIR (add it to the include path: the headers are
# "model/<stem>.h") and CORVEX_MODEL_SOURCES (the generated sources and headers
# plus the hand-written platform/model/*.cpp and types/*.cpp). Editing a .model
# file or the generator regenerates; unchanged outputs keep their time stamps.
set(CORVEX_MODEL_GEN_DIR ${CMAKE_BINARY_DIR}/gen)

set(_model_dir ${CMAKE_CURRENT_LIST_DIR})
set(_model_gen ${_model_dir}/gen/modelgen.py)
file(GLOB _model_decls CONFIGURE_DEPENDS ${_model_dir}/*.model)
list(SORT _model_decls)

set(_model_outputs)
foreach(_decl ${_model_decls})
  get_filename_component(_stem ${_decl} NAME_WE)
  list(APPEND _model_outputs ${CORVEX_MODEL_GEN_DIR}/model/${_stem}.h ${CORVEX_MODEL_GEN_DIR}/model/${_stem}.cpp)
endforeach()

set(_model_stamp ${CORVEX_MODEL_GEN_DIR}/model/.stamp)
add_custom_command(
  OUTPUT ${_model_stamp}
  BYPRODUCTS ${_model_outputs}
  COMMAND ${Python3_EXECUTABLE} ${_model_gen} --out ${CORVEX_MODEL_GEN_DIR}/model --stamp ${_model_stamp}
          ${_model_decls}
  DEPENDS ${_model_decls} ${_model_gen}
  COMMENT "Generating the model types"
  VERBATIM)

file(GLOB _model_handwritten CONFIGURE_DEPENDS ${_model_dir}/*.cpp ${_model_dir}/types/*.cpp)
set(CORVEX_MODEL_SOURCES ${_model_stamp} ${_model_outputs} ${_model_handwritten})
