#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "html/test_util.h"
#include "sys/base64.h"

namespace pyx::html {
namespace {

namespace fs = std::filesystem;

// The markup inside the paragraph that a one-paragraph document becomes.
std::string inlineOf(std::string_view markdown, HTMLOptions opt = {}) {
  std::string html = bodyOf(markdown, std::move(opt));
  if (html.starts_with("<p>") && html.ends_with("</p>\n")) return html.substr(3, html.size() - 8);
  ADD_FAILURE() << "not one paragraph: " << html;
  return html;
}

void expectInline(std::initializer_list<MarkupCase> cases) {
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(inlineOf(c.markdown), c.html) << "markdown: " << testing::PrintToString(c.markdown);
  }
}

TEST(HTMLInlines, TextAndBreaks) {
  expectInline({
      {"a  \nb", "a<br>\nb"},
      {"a\\\nb", "a<br>\nb"},
      {"a\nb", "a\nb"},
      // Text means what CommonMark says: references and escapes resolved, then escaped.
      {"Tom &amp; Jerry", "Tom &amp; Jerry"},
      {"&copy; \\* <b>", "\xC2\xA9 * &lt;b&gt;"},
      {"&#35;&#x41; &nosuch; a\\|b \\q", "#A &amp;nosuch; a|b \\q"},
      {"`&copy; \\*` &copy;", "<code>&amp;copy; \\*</code> \xC2\xA9"},  // code is literal
      {"it's \"quoted\"", "it&#39;s &#34;quoted&#34;"},
      {"naïve ☕", "naïve ☕"},
  });
}

// The page declares UTF-8, so it never carries NUL or bytes that are no UTF-8, in any text.
TEST(HTMLInlines, NulAndMalformedUTF8BecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  expectInline({
      {std::string_view("a\0b", 3), "a" + fffd + "b"},
      {"x\xFF\xC3(\xE2\x82 \xC3\xA9", "x" + fffd + fffd + "(" + fffd + fffd + " \xC3\xA9"},
      {"&#0; `\xFF`", fffd + " <code>" + fffd + "</code>"},
  });
  // The escape rule matches a backslash and one byte: the token takes the whole character.
  const std::string code = bodyOf("```c\nchar* s = \"\xC3\xA9\\\xC3\xA9\xFF\";\n```\n");
  EXPECT_NE(code.find("\\\xC3\xA9</span>"), std::string::npos) << code;
  EXPECT_NE(code.find(fffd), std::string::npos) << code;
  EXPECT_EQ(code.find('\xFF'), std::string::npos) << code;
}

TEST(HTMLInlines, SpansAndElements) {
  expectInline({
      {"**x**", "<strong>x</strong>"},
      {"*x*", "<em>x</em>"},
      {"_x_ __y__", "<em>x</em> <strong>y</strong>"},
      {"~~x~~ ~y~", "<del>x</del> <del>y</del>"},
      {"`1 < 2`", "<code>1 &lt; 2</code>"},
      {"`a\nb`", "<code>a\nb</code>"},
      {"press <kbd>C</kbd>", "press &lt;kbd&gt;C&lt;/kbd&gt;"},
      {"a <span\nclass=\"x\">", "a &lt;span\nclass=&#34;x&#34;&gt;"},
  });
}

TEST(HTMLInlines, Links) {
  expectInline({
      {"[a](u \"T\")", "<a href=\"u\" title=\"T\">a</a>"},
      {"[a](u \"\")", "<a href=\"u\" title=\"\">a</a>"},
      {"[a](u)", "<a href=\"u\">a</a>"},
      // Destinations resolved and percent-encoded as the reference renderer writes them.
      {"[a](<my file.md>)", "<a href=\"my%20file.md\">a</a>"},
      {"[a](foo\\(1\\))", "<a href=\"foo(1)\">a</a>"},
      {"[a](/u&amp;v?x=caf\xC3\xA9)", "<a href=\"/u&amp;v?x=caf%C3%A9\">a</a>"},
      {"[a](/%20ok \"&copy; \\\"q\\\"\")",
       "<a href=\"/%20ok\" title=\"\xC2\xA9 &#34;q&#34;\">a</a>"},
      {"[*a*](u?q=1&r=2)", "<a href=\"u?q=1&amp;r=2\"><em>a</em></a>"},
      {"[a][r]\n\n[r]: /ref \"R\"", "<a href=\"/ref\" title=\"R\">a</a>"},
      {"<https://x.org/a>", "<a href=\"https://x.org/a\">https://x.org/a</a>"},
      {"see www.x.org", "see <a href=\"http://www.x.org\">http://www.x.org</a>"},
      {"<me@x.org>", "<a href=\"mailto:me@x.org\">me@x.org</a>"},
      {"<http://x.org/a&amp;b\\c>",
       "<a href=\"http://x.org/a&amp;b%5Cc\">http://x.org/a&amp;b\\c</a>"},
  });
}

TEST(HTMLInlines, AddressesThatCouldRunScriptAreWrittenEmpty) {
  expectInline({
      {"[a](javascript:alert(1))", "<a href=\"\">a</a>"},
      {"[a](JavaScript:alert(1))", "<a href=\"\">a</a>"},
      {"[a](< javascript:alert(1)>)", "<a href=\"\">a</a>"},
      {"[a](vbscript:msgbox)", "<a href=\"\">a</a>"},
      {"[a](data:text/html,<b>)", "<a href=\"\">a</a>"},
      {"[a](data:image/png;base64,AA)", "<a href=\"\">a</a>"},
      {"<javascript:alert(1)>", "<a href=\"\">javascript:alert(1)</a>"},
      {"![i](javascript:alert(1))", "<img src=\"\" alt=\"i\">"},
      {"![i](data:text/html;base64,AA)", "<img src=\"\" alt=\"i\">"},
      {"![i](data:image/png;base64,AA)", "<img src=\"data:image/png;base64,AA\" alt=\"i\">"},
      // Neutralised after references and escapes are resolved.
      {"[a](&#106;avascript:x)", "<a href=\"\">a</a>"},
      {"[a](javascript&#58;alert(1))", "<a href=\"\">a</a>"},
      {"[a](javascript\\:alert(1))", "<a href=\"\">a</a>"},
      {"![i](java&#x09;script:x)", "<img src=\"\" alt=\"i\">"},
      {"[a](javascript-guide.md)", "<a href=\"javascript-guide.md\">a</a>"},
  });
}

TEST(HTMLInlines, SafeURLReadsSchemesAsBrowsersDo) {
  const std::pair<std::string_view, bool> links[] = {
      {"javascript:x", false},
      {"  javascript:x", false},
      {"\x01\x1Fjavascript:x", false},
      {"java\tscr\nipt:x", false},
      {"JAVASCRIPT:x", false},
      {"vbScript:x", false},
      {"data:,x", false},
      {"https://x.org", true},
      {"mailto:a@b", true},
      {"#top", true},
      {"java script:x", true},
      {"", true},
  };
  for (const auto& [url, kept] : links) {
    EXPECT_EQ(safeURL(url, URLUse::Link).empty(), !kept || url.empty()) << url;
  }
  EXPECT_EQ(safeURL("\tDATA:Image/svg+xml,<svg/>", URLUse::Image), "\tDATA:Image/svg+xml,<svg/>");
  EXPECT_EQ(safeURL("data:image/svg+xml,<svg/>", URLUse::Link), "");
  EXPECT_EQ(safeURL("data:text/plain,x", URLUse::Image), "");
}

TEST(HTMLInlines, CheckBoxesFootnotesAndAltText) {
  expectInline({
      {"![a *b* c](p.png \"T\")", "<img src=\"p.png\" alt=\"a b c\" title=\"T\">"},
      {"![  spaced   out  ](p.png)", "<img src=\"p.png\" alt=\"spaced   out\">"},
      {"![\"q\" <x>](p.png)", "<img src=\"p.png\" alt=\"&#34;q&#34;\">"},
      {"![&copy; \\*a\\* `&amp;`](my%20p.png \"&lt;T&gt;\")",
       "<img src=\"my%20p.png\" alt=\"\xC2\xA9 *a* &amp;amp;\" title=\"&lt;T&gt;\">"},
  });
  EXPECT_EQ(bodyOf("- [X]done\n"),
            "<ul>\n<li class=\"task\"><p><input type=\"checkbox\" checked disabled> "
            "done</p>\n</li>\n</ul>\n");
}

class HTMLImages : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pyx-images-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string put(const std::string& name, const std::string& data) {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
    return path.string();
  }
  HTMLOptions embedding() const {
    HTMLOptions opt;
    opt.embedImages = true;
    opt.baseDir = dir_.string();
    return opt;
  }
  std::string srcOf(std::string_view destination, const HTMLOptions& opt) {
    const std::string html = inlineOf("![x](" + std::string(destination) + ")", opt);
    const std::size_t start = html.find("src=\"") + 5;
    return html.substr(start, html.find('"', start) - start);
  }

  fs::path dir_;
  const std::string png_ = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
};

TEST_F(HTMLImages, EmbedsLocalImagesByExtensionOrContent) {
  put("pic.png", png_);
  put("sub/draw.SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  put("noext", png_);
  put("photo.jpeg", "\xFF\xD8\xFF\xE0");
  const std::string pngURI = "data:image/png;base64," + sys::base64(png_);

  EXPECT_EQ(srcOf("pic.png", embedding()), pngURI);
  EXPECT_EQ(srcOf("./sub/../pic.png", embedding()), pngURI);
  EXPECT_EQ(srcOf("noext", embedding()), pngURI);
  EXPECT_EQ(srcOf("photo.jpeg", embedding()), "data:image/jpeg;base64,/9j/4A==");
  // An absolute path needs no base directory.
  HTMLOptions noBase = embedding();
  noBase.baseDir.clear();
  EXPECT_EQ(
      srcOf((dir_ / "sub/draw.SVG").string(), noBase),
      "data:image/svg+xml;base64," + sys::base64("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
  // Without a base directory (standard input) a relative name stays as it is.
  EXPECT_EQ(srcOf("pic.png", noBase), "pic.png");
  // Without EmbedImages nothing is read.
  HTMLOptions off = embedding();
  off.embedImages = false;
  EXPECT_EQ(srcOf("pic.png", off), "pic.png");
}

// Only bytes that are a picture are embedded, whatever the file is called: a link named like
// a picture that leads to a private key keeps its destination.
TEST_F(HTMLImages, EmbedsPicturesByTheirBytesNotTheirNames) {
  const std::string key = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n";
  const std::string secret = put("id_ed25519", key);
  fs::create_symlink(secret, dir_ / "logo.png");
  put("fake.gif", "GIF? no: plain text\n");
  put("png-named.txt", png_);
  put("drawing.xml", "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg width=\"1\"/>");
  put("page.svg", "<html><svg/></html>");
  put("pic.avif", std::string("\0\0\0\x1C" "ftypavif", 12));

  EXPECT_EQ(srcOf("logo.png", embedding()), "logo.png");
  EXPECT_EQ(srcOf("fake.gif", embedding()), "fake.gif");
  EXPECT_EQ(srcOf("page.svg", embedding()), "page.svg");
  EXPECT_EQ(srcOf("png-named.txt", embedding()), "data:image/png;base64," + sys::base64(png_));
  EXPECT_TRUE(srcOf("drawing.xml", embedding()).starts_with("data:image/svg+xml;base64,"));
  EXPECT_TRUE(srcOf("pic.avif", embedding()).starts_with("data:image/avif;base64,"));
  // A destination means what the Markdown says: escapes and references resolved.
  put("my pic.png", png_);
  EXPECT_TRUE(srcOf("<my pic.png>", embedding()).starts_with("data:image/png;base64,"));
  EXPECT_TRUE(srcOf("my&#32;pic.png", embedding()).starts_with("data:image/png;base64,"));
}

TEST_F(HTMLImages, KeepsTheDestinationWhenNothingCanBeEmbedded) {
  put("notes.txt", "private notes\n");
  put("data.bin", std::string("\x01\x02\x03", 3));
  fs::create_directories(dir_ / "folder.png");
  put("pic.png", png_);
  const std::string_view kept[] = {
      "missing.png",
      "folder.png",
      "notes.txt",
      "data.bin",
      "pic.png?v=1",
      "pic%2Epng",
      "https://x.org/pic.png",
      "http://x.org/pic.png",
      "HTTPS://x.org/pic.png",
  };
  for (std::string_view destination : kept) {
    EXPECT_EQ(srcOf(destination, embedding()), destination) << destination;
  }
  if (::access("/dev/null", F_OK) == 0) {
    EXPECT_EQ(srcOf("/dev/null", embedding()), "/dev/null");
  }
}

TEST_F(HTMLImages, EmbedsUpToEightMebibytes) {
  std::string exact = png_;
  exact.resize(kMaxEmbeddedImage, 'x');
  put("exact.png", exact);
  exact.push_back('x');
  put("over.png", exact);
  EXPECT_TRUE(srcOf("exact.png", embedding()).starts_with("data:image/png;base64,iVBORw0KGgo"));
  EXPECT_EQ(srcOf("over.png", embedding()), "over.png");
}

TEST_F(HTMLImages, EachOccurrenceIsEmbedded) {
  put("a.gif", "GIF89a");
  const std::string html = inlineOf("![one](a.gif) ![two](a.gif \"t\")", embedding());
  EXPECT_EQ(html,
            "<img src=\"data:image/gif;base64,R0lGODlh\" alt=\"one\"> "
            "<img src=\"data:image/gif;base64,R0lGODlh\" alt=\"two\" title=\"t\">");
}

}  // namespace
}  // namespace pyx::html
