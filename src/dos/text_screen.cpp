#include "dos/text_screen.h"

#include <algorithm>
#include <cstring>

namespace natalgen::dos {

namespace {
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }
}  // namespace

void TextScreen::Reset(int rows) {
  rows_ = std::max(rows, 1);
  const std::size_t cells = static_cast<std::size_t>(rows_) * kColumns;
  glyphs_.assign(cells, ' ');
  foregrounds_.assign(cells, 7);
  backgrounds_.assign(cells, 0);
  window_top_ = 1;
  window_bottom_ = rows_;
  cursor_row_ = 1;
  cursor_column_ = 1;
  foreground_ = 7;
  background_ = 0;
  pending_count_ = 0;
  field_of_row_.assign(static_cast<std::size_t>(rows_) + 1, 0);
  ++version_;
}

void TextScreen::SetWindow(int top, int bottom) {
  if (rows_ == 0) return;
  window_top_ = Clamp(top, 1, rows_);
  window_bottom_ = Clamp(bottom, window_top_, rows_);
  cursor_row_ = Clamp(cursor_row_, window_top_, window_bottom_);
}

void TextScreen::LiftWindow() { SetWindow(1, rows_); }

void TextScreen::ClearWindow() {
  if (rows_ == 0) return;
  Settle();
  Blank(IndexOf(window_top_, 1),
        static_cast<std::size_t>(window_bottom_ - window_top_ + 1) * kColumns);
  cursor_row_ = window_top_;
  cursor_column_ = 1;
  ++version_;
}

void TextScreen::MoveTo(int row, int column) {
  cursor_row_ = Clamp(row, 1, rows_);
  cursor_column_ = Clamp(column, 1, kColumns);
}

void TextScreen::MoveToRow(int row) { cursor_row_ = Clamp(row, 1, rows_); }

void TextScreen::MoveToColumn(int column) { cursor_column_ = Clamp(column, 1, kColumns); }

void TextScreen::SetColours(int foreground, int background) {
  foreground_ = foreground & 31;
  background_ = background & 15;
}

void TextScreen::Write(std::string_view text) {
  if (rows_ == 0 || text.empty()) return;
  Settle();
  while (!text.empty()) {
    if (cursor_column_ > kColumns) LineBreak();
    // The part that fits on the cursor's row.
    const std::size_t room = static_cast<std::size_t>(kColumns - cursor_column_ + 1);
    const std::size_t count = std::min(room, text.size());
    const std::size_t index = IndexOf(cursor_row_, cursor_column_);
    std::memcpy(glyphs_.data() + index, text.data(), count);
    std::memset(foregrounds_.data() + index, foreground_, count);
    std::memset(backgrounds_.data() + index, background_, count);
    cursor_column_ += static_cast<int>(count);
    text.remove_prefix(count);
  }
  // A write that ends on column 80 leaves the cursor just past it: the next byte, not
  // this write, moves on, so the last cell of the last row can be written without a scroll.
  ++version_;
}

void TextScreen::LineBreak() {
  cursor_column_ = 1;
  if (cursor_row_ == window_bottom_) {
    ScrollWindow();
  } else if (cursor_row_ < rows_) {
    ++cursor_row_;
  }
}

void TextScreen::WriteField(int row, int column, int last_column, std::string_view text,
                            std::size_t blanks) {
  cursor_row_ = Clamp(row, 1, rows_);
  cursor_column_ = Clamp(column, 1, kColumns);
  if (rows_ == 0) return;
  const int last = std::min(last_column, kColumns);
  const std::size_t room = static_cast<std::size_t>(std::max(0, last - cursor_column_ + 1));
  text = text.substr(0, std::min(text.size(), room));
  const std::size_t fill = std::min(blanks, room - text.size());
  const std::size_t count = text.size() + fill;
  if (count == 0) return;

  std::uint8_t& slot = field_of_row_[static_cast<std::size_t>(cursor_row_)];
  PendingField* field = slot == 0 ? nullptr : &pending_[slot - 1];
  // Another field on the row, or other colours: what was written first goes first.
  if (field != nullptr && (field->column != cursor_column_ || field->foreground != foreground_ ||
                           field->background != background_)) {
    Settle();
    field = nullptr;
  }
  if (field == nullptr) {
    if (pending_count_ == pending_.size()) Settle();
    field = &pending_[pending_count_++];
    slot = static_cast<std::uint8_t>(pending_count_);
    field->row = cursor_row_;
    field->column = cursor_column_;
    field->foreground = static_cast<std::uint8_t>(foreground_);
    field->background = static_cast<std::uint8_t>(background_);
    field->extent = 0;
    field->text_end = 0;
  }
  PutFieldText(*field, text, count);
  cursor_column_ += static_cast<int>(count);
  ++version_;
}

void TextScreen::PutFieldText(PendingField& field, std::string_view text, std::size_t count) {
  std::memcpy(field.glyphs.data(), text.data(), text.size());
  // Only the cells that an earlier text reached, and those never written, need blanking:
  // a field padded to the frame's edge would otherwise blank most of a row every time.
  const std::size_t end = text.size();
  const std::size_t old_text_end = std::min(field.text_end, count);
  if (old_text_end > end) std::memset(field.glyphs.data() + end, ' ', old_text_end - end);
  const std::size_t fresh = std::max(end, field.extent);
  if (count > fresh) std::memset(field.glyphs.data() + fresh, ' ', count - fresh);
  if (field.text_end <= count) field.text_end = end;
  field.extent = std::max(field.extent, count);
}

void TextScreen::Settle() {
  for (std::size_t i = 0; i < pending_count_; ++i) {
    const PendingField& field = pending_[i];
    const std::size_t index = IndexOf(field.row, field.column);
    std::memcpy(glyphs_.data() + index, field.glyphs.data(), field.extent);
    std::memset(foregrounds_.data() + index, field.foreground, field.extent);
    std::memset(backgrounds_.data() + index, field.background, field.extent);
    field_of_row_[static_cast<std::size_t>(field.row)] = 0;
  }
  pending_count_ = 0;
}

const TextScreen::PendingField* TextScreen::PendingAt(int row, int column) const {
  for (std::size_t i = 0; i < pending_count_; ++i) {
    const PendingField& field = pending_[i];
    if (field.row == row && column >= field.column &&
        static_cast<std::size_t>(column - field.column) < field.extent) {
      return &field;
    }
  }
  return nullptr;
}

void TextScreen::ScrollWindow() {
  Settle();
  const std::size_t top = IndexOf(window_top_, 1);
  const std::size_t moved = static_cast<std::size_t>(window_bottom_ - window_top_) * kColumns;
  for (std::vector<std::uint8_t>* plane : {&glyphs_, &foregrounds_, &backgrounds_}) {
    std::memmove(plane->data() + top, plane->data() + top + kColumns, moved);
  }
  Blank(IndexOf(window_bottom_, 1), kColumns);
  ++version_;
}

Cell TextScreen::At(int row, int column) const {
  if (const PendingField* field = PendingAt(row, column)) {
    return Cell{field->glyphs[static_cast<std::size_t>(column - field->column)], field->foreground,
                field->background};
  }
  const std::size_t index = IndexOf(row, column);
  return Cell{glyphs_[index], foregrounds_[index], backgrounds_[index]};
}

std::size_t TextScreen::IndexOf(int row, int column) const {
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

void TextScreen::Blank(std::size_t index, std::size_t count) {
  std::memset(glyphs_.data() + index, ' ', count);
  std::memset(foregrounds_.data() + index, foreground_, count);
  std::memset(backgrounds_.data() + index, background_, count);
}

std::string TextScreen::RowGlyphs(int row) const {
  const auto* start = glyphs_.data() + IndexOf(row, 1);
  std::string glyphs(reinterpret_cast<const char*>(start), kColumns);
  for (std::size_t i = 0; i < pending_count_; ++i) {
    const PendingField& field = pending_[i];
    if (field.row == row) {
      glyphs.replace(static_cast<std::size_t>(field.column - 1), field.extent,
                     reinterpret_cast<const char*>(field.glyphs.data()), field.extent);
    }
  }
  return glyphs;
}

}  // namespace natalgen::dos
