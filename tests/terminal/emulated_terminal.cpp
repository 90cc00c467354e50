/*
 * Wraps a libvterm terminal so that a test can ask what a program's output looks like. `Feed`
 * pushes bytes into the library, which updates its cells and calls back into the static functions
 * here for the title, the bell, the cursor's visibility, the alternate screen and the answers to
 * queries. The readers then fetch cells on demand, turning rows and columns from 1 into the
 * library's positions from 0 and its colours into PC numbers.
 */
#include "terminal/emulated_terminal.h"

#include <vterm.h>

#include <stdexcept>
#include <vector>

namespace natalgen::testing {

namespace {

// The terminal palette runs red-green-blue, the PC palette blue-green-red.
constexpr int kPcFromTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Gives -1 for a colour outside the 16 PC ones. Bright cyan is index 14: 14 % 8 is 6, which maps
// to 3, and 8 more makes 11. Brown is index 3, which maps to 6, and bold lifts it to 14, yellow.
int PcColour(const VTermColor& colour, bool bold_as_bright) {
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  int index = colour.indexed.idx;
  if (index >= 16) return -1;
  int pc = kPcFromTerminal[index % 8] + (index >= 8 ? 8 : 0);
  if (bold_as_bright && pc < 8) pc += 8;
  return pc;
}

VTermPos Position(int row, int column) { return VTermPos{row - 1, column - 1}; }

}  // namespace

// The branches produce one to four bytes. U+2554 takes the third: 0xE2 from the top four bits,
// then 0x95 and 0x94 from six bits each.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &EmulatedTerminal::Output, this);
  screen_ = vterm_obtain_screen(vterm_);
  // With the alternate screen enabled, a program that drew there and left it would leave
  // the normal screen behind, as a real terminal does.
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm keeps the pointer it is given, so the table must outlive the constructor. One table
  // serves all terminals, because `this` travels separately as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    // Adapts the types: the header declares `SetTermProp` with `int` and `void*` and so does
    // without `vterm.h`.
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return EmulatedTerminal::SetTermProp(prop, value, user);
    };
    c.bell = &EmulatedTerminal::Bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The screen must be reset before use, and this comes after the callbacks are set so that
  // properties set by the reset are reported too.
  vterm_screen_reset(screen_, 1);
}

// This frees the screen as well, which belongs to the terminal.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vterm_); }

int EmulatedTerminal::SetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<EmulatedTerminal*>(user);
  // The value is a union, so only the member that fits the property may be read.
  auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = v->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  if (prop == VTERM_PROP_TITLE && v->string != nullptr) self->title_ = v->string;
  return 1;
}

int EmulatedTerminal::Bell(void* user) {
  ++static_cast<EmulatedTerminal*>(user)->bells_;
  return 1;
}

void EmulatedTerminal::Output(const char* bytes, std::size_t length, void* user) {
  static_cast<EmulatedTerminal*>(user)->replies_.append(bytes, length);
}

void EmulatedTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string EmulatedTerminal::TakeReplies() {
  // The swap empties the store, so no answer is sent to the program twice.
  std::string out;
  out.swap(replies_);
  return out;
}

char32_t EmulatedTerminal::GlyphAt(int row, int column) const {
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, Position(row, column), &cell)) return U' ';
  // Only the first code point of a cell is used; combining marks are left out, which keeps one
  // character per column.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string EmulatedTerminal::RowText(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) out += Utf8(GlyphAt(row, column));
  return out;
}

std::string EmulatedTerminal::ScreenText() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

int EmulatedTerminal::FindInRow(int row, std::string_view utf8) const {
  // Build the row with the byte offset at which each column begins.
  std::string text;
  std::string_view needle = utf8;
  // `find` gives a byte offset, but a glyph may take several bytes. With four blanks and then
  // U+2554 and A, the glyph fills bytes 4 to 6 and A is byte 7; these map to columns 5, 5, 5 and
  // 6.
  std::vector<int> column_at_offset;
  for (int column = 1; column <= columns_; ++column) {
    std::string glyph = Utf8(GlyphAt(row, column));
    for (std::size_t i = 0; i < glyph.size(); ++i) column_at_offset.push_back(column);
    text += glyph;
  }
  std::size_t at = text.find(needle);
  return at == std::string::npos ? 0 : column_at_offset[at];
}

int EmulatedTerminal::FindRow(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row)
    if (FindInRow(row, utf8) != 0) return row;
  return 0;
}

TerminalColours EmulatedTerminal::ColoursAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, Position(row, column), &cell);
  TerminalColours out;
  out.bold = cell.attrs.bold != 0;
  out.blink = cell.attrs.blink != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.default_foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  out.default_background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  // Default colours are settled before `PcColour` is asked, so an untouched cell reads as 7 on 0.
  // Bold brightens the foreground alone, and reverse is reported without swapping the two colours.
  out.foreground = out.default_foreground ? (out.bold ? 15 : 7) : PcColour(cell.fg, out.bold);
  out.background = out.default_background ? 0 : PcColour(cell.bg, false);
  return out;
}

int EmulatedTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int EmulatedTerminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

}  // namespace natalgen::testing
