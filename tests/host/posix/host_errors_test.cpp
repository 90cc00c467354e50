/*
 * Checks how errno values become DOS error numbers, both by the plain mapping and by the one for
 * failed opens, which also looks at the path to tell a missing file from a missing directory.
 */
#include "host/posix/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "host/posix/temp_tree_test_base.h"

namespace natalgen::host {
namespace {

TEST(DosErrorOf, HostErrorsMapOntoDosErrorNumbers) {
  struct {
    int error_number, dos_error;
  } cases[] = {{ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
               {EPERM, 5},   {EROFS, 5},   {EISDIR, 5}, {EBADF, 6},  {ENOSPC, 39},
               {EDQUOT, 39}, {EIO, 31},    {ELOOP, 31}, {EINVAL, 31}};
  for (const auto& c : cases) EXPECT_EQ(DosErrorOf(c.error_number), c.dos_error) << c.error_number;
}

using DosErrorOfOpenTest = testing::TempTreeTest;

TEST_F(DosErrorOfOpenTest, MissingNameIsPathNotFoundWhenItsDirectoryIsMissingToo) {
  MakeDirectory("DATA");
  EXPECT_EQ(DosErrorOfOpen(ENOENT, Under("DATA/X")), 2);
  EXPECT_EQ(DosErrorOfOpen(ENOENT, Under("NODIR/X")), 3);
  EXPECT_EQ(DosErrorOfOpen(ENOENT, "/X"), 2);
  // EACCES stays 5 although NODIR is missing here too.
  EXPECT_EQ(DosErrorOfOpen(EACCES, Under("NODIR/X")), 5);
}

}  // namespace
}  // namespace natalgen::host
