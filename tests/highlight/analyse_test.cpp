/*
 * Checks how analyse() picks a lexer from the text alone, with no file name or language to help.
 * One table pairs openings such as shebangs, doctypes and diff headers with the lexer name they
 * must give. The other holds near misses that must give a null pointer, so a looser rule that
 * fixes one table can break the other.
 */
#include <gtest/gtest.h>

#include "highlight/highlight.h"

namespace pyx::highlight {
namespace {

TEST(Analyse, RecognisesCheapSignatures) {
  struct Case {
    std::string_view code;
    std::string_view lexer;
  };
  // Interpreter names are reduced before they count: "python3.12" gives "python", "env FOO=1 zsh"
  // gives "zsh", and bash shares the "sh" lexer.
  const Case cases[] = {
      {"#!/bin/sh\necho hi\n", "sh"},
      {"#!/usr/bin/env bash\nset -e\n", "sh"},
      {"#!/usr/bin/env -S python3 -u\nprint(1)\n", "python"},
      {"#!/usr/bin/python3.12\n", "python"},
      {"#!/usr/bin/env node\nconsole.log(1)\n", "javascript"},
      {"#!/usr/bin/perl -w\n", "perl"},
      {"#!/usr/bin/env ruby\n", "ruby"},
      {"#!/usr/bin/env FOO=1 zsh\n", "zsh"},
      {"\xEF\xBB\xBF#!/bin/bash\n", "sh"},
      {"<?xml version=\"1.0\"?>\n<a/>\n", "xml"},
      {"  <!DOCTYPE html>\n<html></html>\n", "html"},
      {"<!doctype HTML>\n", "html"},
      {"<html lang=\"en\">\n", "html"},
      {"<?php echo 1; ?>\n", "php"},
      {"diff --git a/x b/x\nindex 1..2\n", "diff"},
      {"--- a/file\n+++ b/file\n@@ -1 +1 @@\n", "diff"},
      {"@@ -1,2 +1,2 @@\n-a\n+b\n", "diff"},
      {"{\n  \"a\": 1\n}\n", "json"},
      {"  [1, 2, 3]\n", "json"},
      {"[{\"a\": true}]", "json"},
      {"{}", "json"},
      {"#include <stdio.h>\nint main() {}\n", "cpp"},
      {"FROM alpine\nRUN apk add curl\n", "dockerfile"},
  };
  for (const Case& c : cases) {
    const Lexer* lexer = analyse(c.code);
    // The next line dereferences the pointer, so a null must end the test here.
    ASSERT_NE(lexer, nullptr) << c.code;
    EXPECT_EQ(lexer->name(), c.lexer) << c.code;
  }
}

TEST(Analyse, GuessesNothingWithoutASignature) {
  for (std::string_view code : {
           "",
           "   \n\n",
           "plain words\n",
           "#!/usr/bin/unknown-interpreter\n",
           "#!\n",
           "{ not json",
           "[section]\nkey = value\n",  // an INI section is not a JSON array
           "[link]: http://example.com\n",
           "--- just a rule\n",
           "x = {\n}\n",
       }) {
    // The quotes keep empty and blank inputs visible in a failure message.
    EXPECT_EQ(analyse(code), nullptr) << '"' << code << '"';
  }
}

}  // namespace
}  // namespace pyx::highlight
