// A widget that holds children and places them with a Layout.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/widget.h"

namespace pyx::toolkit {

class Container : public Widget {
 public:
  explicit Container(std::unique_ptr<Layout> layout,
                     std::vector<std::unique_ptr<Widget>> children = {});

  // Adding or removing children refreshes the container.
  template <class W>
  W& add(std::unique_ptr<W> child) {
    return static_cast<W&>(addWidget(std::move(child)));
  }
  Widget& addWidget(std::unique_ptr<Widget> child);
  Widget& insert(std::size_t index, std::unique_ptr<Widget> child);
  std::unique_ptr<Widget> remove(const Widget& child);
  void clear();
  // Replaces every child at once.
  void setChildren(std::vector<std::unique_ptr<Widget>> children);

  Layout& rules() { return *layout_; }
  void setRules(std::unique_ptr<Layout> layout);

  void layout() override;

 protected:
  Size measureMinSize() override;
  float measureHeightForWidth(float width) override;

 private:
  std::vector<Widget*> visibleChildren() const;

  std::unique_ptr<Layout> layout_;
};

}  // namespace pyx::toolkit
