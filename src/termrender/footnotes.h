// The footnote pre-pass in two halves, so that a caller holding the parse that tells where
// code is can let go of it before the new text is written: the parse that finds the code may
// then also be the one that is rendered when the pass changes nothing. Internal to the
// terminal text glue.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markdown/node.h"

namespace pyx::termrender::detail {

struct Note {
  std::string label, text;
};

class FootnotePass {
 public:
  // Finds the code, the definitions and the references of `markdown`, given `tree`, the
  // renderer's parse of it. Keeps `markdown` (which must outlive the pass), not the tree.
  FootnotePass(std::string_view markdown, const md::Tree& tree);
  ~FootnotePass();
  FootnotePass(const FootnotePass&) = delete;
  FootnotePass& operator=(const FootnotePass&) = delete;

  // Whether text() differs from the markdown: it holds a definition or a reference.
  bool changes() const;
  // What preprocess() returns for the markdown.
  std::string text() const;

 private:
  struct Code;
  template <class OnReference>
  void forEachReference(std::string_view line, std::size_t offset, OnReference onReference) const;

  std::string_view markdown_;
  std::unique_ptr<Code> code_;
  std::vector<Note> notes_;                                   // in definition order
  std::vector<std::string> referenced_;                       // labels, in order of reference
  std::vector<std::pair<std::size_t, std::size_t>> removed_;  // definition lines, as bytes
  Note scratch_;  // a second definition of a label, read and dropped
};

}  // namespace pyx::termrender::detail
