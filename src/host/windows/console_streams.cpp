#include "host/windows/console_streams.h"

#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "host/windows/wide_text.h"

namespace natalgen::host {

namespace {

// The length of the longest start of text that ends with a whole UTF-8 sequence: a
// sequence cut by the end of one write waits for the rest.
std::size_t WholeUtf8Length(const std::string& text) {
  std::size_t start = text.size();
  for (int back = 0; back < 4 && start > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[start - 1]);
    if ((byte & 0xC0) != 0x80) {
      const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      return text.size() - (start - 1) >= length || byte < 0xC0 ? text.size() : start - 1;
    }
    --start;
  }
  return text.size();
}

class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
    pending_ += traits_type::to_char_type(c);
    if (c == '\n' && sync() != 0) return traits_type::eof();
    return c;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos && sync() != 0) return 0;
    return count;
  }

  int sync() override {
    const std::size_t whole = WholeUtf8Length(pending_);
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &written, nullptr) ||
          written == 0) {
        return -1;
      }
      done += written;
    }
    return 0;
  }

 private:
  HANDLE console_;
  std::string pending_;  // written to the stream, not yet to the console
};

void WriteInUnicodeOnConsole(std::ostream& stream, DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return;
  }
  // Never destroyed: the streams are flushed through it at the very end of the exit.
  stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void WriteConsolesInUnicode() {
  WriteInUnicodeOnConsole(std::cout, STD_OUTPUT_HANDLE);
  WriteInUnicodeOnConsole(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace natalgen::host
