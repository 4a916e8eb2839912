#pragma once
// Include from exactly one file of each test program that opens a GL context.
// The GL driver (mesa's software rasteriser under test) keeps caches it never
// frees and unloads itself at exit, which leaves the leak checker with stacks
// it cannot name. Pin the driver in memory so its frames resolve, then ignore
// what it holds; leaks in our own code are still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinDriver {
    PinDriver() {
        for (const char* lib :
             {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
              "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} pinDriver;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:libdrm\n";
}

// The driver's dynamically loaded parts use thread-local storage; GCC 12's
// leak checker can keep a stale record of such a block after its thread
// ends and crash reading it at exit. Our own code has no dynamic TLS, so
// not tracking it costs no real leak reports.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
