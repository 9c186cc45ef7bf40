// Start hook of the shared library. The library keeps no state of its own at
// load time; the exported entries live in the driver.
namespace {
struct LibraryStart {
  LibraryStart() {}
} g_library_start;
}  // namespace
