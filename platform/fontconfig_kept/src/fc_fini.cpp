// fontconfig is never finalised in our programs: see README.md.
extern "C" __attribute__((visibility("default"))) void FcFini() {}
