// Lists generated from a state machine's input table: an X-macro with one
// row per constructor input, in constructor order, the input's name first.
// Its owners take their parameter lists, forwarded arguments and input
// comparisons from the same rows, so the order is written once.
//
// A row macro meant for CORVEX_INPUT_LIST puts a comma before its element;
// CORVEX_INPUT_LIST drops the first one.
#pragma once

#define CORVEX_INPUT_LIST(...) CORVEX_INPUT_LIST_TAIL(__VA_ARGS__)
#define CORVEX_INPUT_LIST_TAIL(first, ...) __VA_ARGS__

// The input forwarded under its own name.
#define CORVEX_INPUT_ARG(name, ...) , name
// The member name_ initialised from the parameter of the same name.
#define CORVEX_INPUT_INIT(name, ...) , name##_(name)
// A row the list leaves out.
#define CORVEX_INPUT_SKIP(...)
