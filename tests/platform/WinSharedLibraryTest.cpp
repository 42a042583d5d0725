/*
 * Checks loading a shared library, finding its exports and the error text left after a failure,
 * both through TSharedLibrary and through the free functions beneath the same header. It loads
 * libm.so.6, so that library must be present.
 */
#include "platform/win/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

TEST(SharedLibrary, LoadsAndFindsExports) {
  TSharedLibrary library("libm.so.6");
  ASSERT_TRUE(library.IsLoaded()) << library.GetError();
  // The template argument is the type the export is called through. It must match the C signature
  // of cos, since a lookup by name cannot check it.
  auto cosine = library.Find<double (*)(double)>("cos");
  ASSERT_NE(nullptr, cosine);
  EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
  EXPECT_EQ(nullptr, library.Find("NoSuchExport"));
  EXPECT_FALSE(LibraryError().empty());
}

TEST(SharedLibrary, FailuresSayWhy) {
  // The process id in the name keeps test programs running at the same time from sharing the file.
  const auto notALibrary = std::filesystem::temp_directory_path() / ("qv-not-a-library-" + std::to_string(::getpid()));
  std::ofstream(notALibrary) << "text";
  for (const std::string& path : {std::string("/nonexistent/libnothing.so"), notALibrary.string(), std::string()}) {
    TSharedLibrary library(path);
    EXPECT_FALSE(library.IsLoaded()) << path;
    EXPECT_FALSE(library.GetError().empty()) << path;
    EXPECT_EQ(nullptr, library.Find("cos"));
  }
  std::filesystem::remove(notALibrary);
  EXPECT_EQ(nullptr, LoadLibrary(nullptr));
  EXPECT_EQ(nullptr, GetProcAddress(nullptr, "cos"));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(SharedLibrary, ProgramDirectoryHoldsTheRunningProgram) {
  // The test programs are built into the bin folder, beside the player libraries.
  EXPECT_TRUE(std::filesystem::equivalent(QV_BIN_DIR, ProgramDirectory())) << ProgramDirectory();
}

} // namespace
