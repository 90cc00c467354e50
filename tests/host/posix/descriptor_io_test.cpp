/*
 * Checks that WriteAll to a full non-blocking pipe returns EAGAIN under kFail, and under
 * kWaitForReader delivers the whole text while a second thread drains the pipe.
 */
#include "host/posix/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace natalgen::host {
namespace {

// A pipe whose writing end is non-blocking and whose buffer is full.
struct FullPipe {
  FullPipe() {
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string filler(4096, 'x');
    // Ends when write returns -1 on the full buffer; in blocking mode it would hang here instead.
    for (ssize_t n; (n = write(ends[1], filler.data(), filler.size())) > 0;) filled += n;
  }
  ~FullPipe() {
    close(ends[0]);
    close(ends[1]);
  }
  // Reads everything, until the writing end is closed.
  long Drain() {
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
    char block[4096];
    long got = 0;
    for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;) got += n;
    return got;
  }
  int ends[2] = {-1, -1};
  long filled = 0;
};

TEST(WriteAll, AFullDescriptorFailsAtOnceUnlessItsReaderIsWaitedFor) {
  {
    FullPipe full;
    EXPECT_EQ(WriteAll(full.ends[1], "entry", WhenFull::kFail), EAGAIN);
  }
  FullPipe full;
  long drained = 0;
  std::thread reader([&] { drained = full.Drain(); });
  EXPECT_EQ(WriteAll(full.ends[1], std::string(100000, 'y'), WhenFull::kWaitForReader), 0);
  // The reader sees end of file only once the writing end is closed, so this must precede the
  // join; -1 keeps the destructor from closing the same number again.
  close(full.ends[1]);
  full.ends[1] = -1;
  reader.join();
  EXPECT_EQ(drained, full.filled + 100000);
}

}  // namespace
}  // namespace natalgen::host
