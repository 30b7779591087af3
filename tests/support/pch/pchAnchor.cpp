// Compiled only to carry the precompiled header that the test executables reuse.
