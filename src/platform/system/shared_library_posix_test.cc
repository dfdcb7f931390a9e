/*
 * Runs the loader against the real C library and against a name that should not exist, checking
 * the handle and the reason each time.
 */
#include "platform/system/shared_library.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace dayscan {
namespace {

TEST(SharedLibraryTest, LoadsALibraryAndFindsItsFunctions) {
  SharedLibrary library;
  std::string reason;
  ASSERT_TRUE(LoadSharedLibrary("libc.so.6", library, reason)) << reason;
  void* address = FindLibraryFunction(library, "strlen", reason);
  ASSERT_NE(address, nullptr) << reason;
  decltype(&std::strlen) length = nullptr;
  // Copied because ISO C++ does not guarantee a cast from an object pointer to a function pointer.
  std::memcpy(&length, &address, sizeof length);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(FindLibraryFunction(library, "no_such_function", reason), nullptr);
  EXPECT_NE(reason.find("no_such_function"), std::string::npos) << reason;
  UnloadSharedLibrary(library);
  EXPECT_EQ(library.handle, nullptr);
}

TEST(SharedLibraryTest, AMissingLibraryIsNamedInTheReason) {
  SharedLibrary library;
  std::string reason;
  EXPECT_FALSE(LoadSharedLibrary("libdayscan-none.so.1", library, reason));
  EXPECT_EQ(library.handle, nullptr);
  // This is glibc's own wording, passed on unchanged from dlerror.
  EXPECT_EQ(reason,
            "libdayscan-none.so.1: cannot open shared object file: No such file or directory");
  // The handle is null here, so this covers unloading a library that was never loaded.
  UnloadSharedLibrary(library);
}

}  // namespace
}  // namespace dayscan
