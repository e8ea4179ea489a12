// Sanitizer defaults for the test programs that open windows and OpenGL contexts. SDL and Mesa
// keep allocations until the process ends; their frames cannot be named with fast stack walks,
// and full walks deadlock inside llvmpipe's shader compiler, so leak checking is off for these
// programs only (address and undefined-behaviour checks stay on). Include from one source file.
#pragma once

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
