// What the sanitizers pass over in every test program, the separate ones included. The runtimes
// look these functions up by name.
#pragma GCC visibility push(default)

// Fontconfig loses a few hundred bytes, once, when it reads its configuration.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Pango looks fonts up on threads of its own, under GLib's locks and Fontconfig's atomics, and
// HarfBuzz fills the caches of its faces and fonts with atomics of its own, none of which the
// sanitizer can see. None of these libraries calls back into our code.
// The soak unloads copies of our libraries, whose last reference may go when a worker thread ends.
// The loader's lock puts that unload before the next load, at the same addresses, but the sanitizer
// does not see that lock either.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpangoft2-1.0.so\n"
         "race:libharfbuzz.so\nrace:unloaded_module.dll\nrace:unloaded_host.dll\n";
}

#pragma GCC visibility pop
