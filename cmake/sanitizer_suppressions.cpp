// Linked into every target of a sanitizer build: leaks that libraries keep by design until the
// process ends, which LeakSanitizer would otherwise report at every exit.
extern "C" const char* __lsan_default_suppressions() {
  // fontconfig never frees the configuration it parses at start-up.
  return "leak:libfontconfig.so\n";
}
