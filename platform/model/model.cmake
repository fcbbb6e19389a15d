# The state-database model types, generated from platform/model/*.model.
#
# Sets CORVEX_MODEL_GEN_DIR (add it to the include path: the headers are
# "model/<stem>.h") and CORVEX_MODEL_SOURCES (the generated sources and headers
# plus the hand-written platform/model/*.cpp and types/*.cpp). Editing a .model
# file or the generator regenerates; unchanged outputs keep their time stamps.
# A large entity's code is spread over several sources, so the generator names
# the files it writes; editing a .model file or the generator re-runs CMake to
# learn them again.
set(CORVEX_MODEL_GEN_DIR ${CMAKE_BINARY_DIR}/gen)

set(_model_dir ${CMAKE_CURRENT_LIST_DIR})
set(_model_gen ${_model_dir}/gen/modelgen.py)
file(GLOB _model_decls CONFIGURE_DEPENDS ${_model_dir}/*.model)
list(SORT _model_decls)

execute_process(
  COMMAND ${Python3_EXECUTABLE} ${_model_gen} --list ${_model_decls}
  OUTPUT_VARIABLE _model_names
  ERROR_VARIABLE _model_error
  RESULT_VARIABLE _model_result)
if(NOT _model_result EQUAL 0)
  message(FATAL_ERROR "${_model_error}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_model_decls} ${_model_gen})
string(STRIP "${_model_names}" _model_names)
string(REPLACE "\n" ";" _model_names "${_model_names}")
list(TRANSFORM _model_names PREPEND ${CORVEX_MODEL_GEN_DIR}/model/ OUTPUT_VARIABLE _model_outputs)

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
