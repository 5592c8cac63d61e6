/* A tiny shared library for the loader's tests. */
__attribute__((visibility("default"))) int kd_test_plugin_twice(int value) {
  return value * 2;
}
