// A scrolling list of rows made from one template: the length callback says how many rows
// there are, the create callback makes a row widget, the update callback fills a row widget
// for an index. Only the rows in view exist; they are reused as the list scrolls. Rows have
// the template's height. Clicking a row selects it and calls the select callback, which may
// unselect it again at once. refresh() asks for the length again and refills the rows.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/widget.h"

namespace pyx::toolkit {

class Scroll;

class List : public Widget {
 public:
  using LengthFn = std::function<std::size_t()>;
  using CreateFn = std::function<std::unique_ptr<Widget>()>;
  using UpdateFn = std::function<void(std::size_t index, Widget& row)>;
  using SelectFn = std::function<void(std::size_t index)>;

  List(LengthFn length, CreateFn createRow, UpdateFn updateRow);

  void setOnSelected(SelectFn fn) { onSelected_ = std::move(fn); }
  void setOnUnselected(SelectFn fn) { onUnselected_ = std::move(fn); }
  std::optional<std::size_t> selected() const { return selected_; }
  void select(std::size_t index);
  void unselect(std::size_t index);
  void unselectAll();
  void scrollTo(std::size_t index);

  std::size_t length() const { return length_; }
  // A row's size: the template row's minimum size with the row padding.
  Size rowSize();
  float rowHeight();
  Scroll& scroll() const;

  void refresh() override;
  void layout() override;

 protected:
  Size measureMinSize() override;

 private:
  class Body;
  class Row;
  friend class Body;
  friend class Row;

  LengthFn lengthFn_;
  CreateFn createRow_;
  UpdateFn updateRow_;
  SelectFn onSelected_;
  SelectFn onUnselected_;
  std::optional<std::size_t> selected_;
  std::size_t length_ = 0;
  Body* body_ = nullptr;
  std::unique_ptr<Widget> template_;  // measures the row height
};

}  // namespace pyx::toolkit
