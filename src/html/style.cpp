// The page's own stylesheet and the stylesheet of highlighted code.
#include <initializer_list>

#include "highlight/highlight.h"
#include "html/code_format.h"
#include "html/html.h"

namespace pyx::html {

namespace {

// The stylesheet below styles highlighted code by this container class.
static_assert(kContainerClass == "chroma");

// Colours are custom properties on :root, and the dark block only redefines them, so a rule that
// uses var() follows the reader's scheme without a second copy; a new colour needs a value in both
// blocks. An alert's class sets --alert, which the box's border and its title then read. Some
// rules win by specificity, not order: table.front-matter keeps display: table although the plain
// table rule comes later, and pre.chroma code gets back the padding that pre code removes. Print
// sets literal black on white, since the variables may hold dark values. The text must not contain
// the raw string's closing delimiter.
constexpr std::string_view kPageStylesheet = R"css(:root {
  color-scheme: light dark;
  --fg: #1f2328;
  --fg-muted: #59636e;
  --bg: #ffffff;
  --bg-subtle: #f6f8fa;
  --border: #d1d9e0;
  --link: #0969da;
  --quote-bar: #d1d9e0;
  --accent: #0969da;
  --code-bg: #f6f8fa;
  --note: #0a65cc;
  --tip: #1b7a36;
  --important: #7a48d4;
  --warning: #8f5f00;
  --caution: #c62630;
  --mono: ui-monospace, SFMono-Regular, "SF Mono", Menlo, Consolas, "Liberation Mono",
    "DejaVu Sans Mono", monospace;
}
@media (prefers-color-scheme: dark) {
  :root {
    --fg: #e6edf3;
    --fg-muted: #9198a1;
    --bg: #0d1117;
    --bg-subtle: #151b23;
    --border: #3d444d;
    --link: #4493f8;
    --quote-bar: #3d444d;
    --accent: #4493f8;
    --code-bg: #151b23;
    --note: #58a6ff;
    --tip: #46b35a;
    --important: #a982f5;
    --warning: #d4a01e;
    --caution: #f0605a;
  }
}
*, *::before, *::after { box-sizing: border-box; }
body {
  margin: 0;
  background: var(--bg);
  color: var(--fg);
  font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", "Noto Sans", Helvetica, Arial,
    "Liberation Sans", "DejaVu Sans", "PingFang SC", "Hiragino Sans", "Microsoft YaHei",
    "Noto Sans CJK SC", sans-serif;
  font-size: 16px;
  line-height: 1.65;
  -webkit-font-smoothing: antialiased;
  -moz-osx-font-smoothing: grayscale;
}
.markdown-body {
  max-width: 880px;
  margin: 0 auto;
  padding: 48px 28px 96px;
  overflow-wrap: break-word;
}
h1, h2, h3, h4, h5, h6 { margin: 1.8em 0 0.6em; line-height: 1.3; font-weight: 600; }
h1 { font-size: 2em; padding-bottom: 0.3em; border-bottom: 1px solid var(--border); }
h2 { font-size: 1.5em; padding-bottom: 0.25em; border-bottom: 1px solid var(--border); }
h3 { font-size: 1.25em; }
h4 { font-size: 1.05em; }
h5, h6 { font-size: 1em; color: var(--fg-muted); }
p { margin: 0 0 1em; }
/* Each paragraph takes its direction from its first strong letter, as dir=auto would. */
p, li, h1, h2, h3, h4, h5, h6, dt, dd, td, th { unicode-bidi: plaintext; }
a { color: var(--link); text-decoration: none; }
a:hover { text-decoration: underline; }
ul, ol { margin: 0 0 1em; padding-left: 1.8em; }
li + li { margin-top: 0.25em; }
li.task { list-style: none; margin-left: -1.4em; }
li.task input { margin: 0 0.45em 0 0; accent-color: var(--accent); }
blockquote {
  margin: 0 0 1em;
  padding: 0 1em;
  color: var(--fg-muted);
  border-left: 3px solid var(--quote-bar);
}
.alert { margin: 0 0 1em; padding: 0.5em 1em; border-left: 4px solid var(--alert); }
.alert > :last-child { margin-bottom: 0; }
.alert-title {
  display: flex;
  align-items: center;
  gap: 0.5em;
  margin-bottom: 0.5em;
  font-weight: 600;
  color: var(--alert);
}
.alert-icon { flex: none; }
.alert-note { --alert: var(--note); }
.alert-tip { --alert: var(--tip); }
.alert-important { --alert: var(--important); }
.alert-warning { --alert: var(--warning); }
.alert-caution { --alert: var(--caution); }
table.front-matter, pre.front-matter {
  margin: 0 0 2em;
  font-size: 0.85em;
  line-height: 1.5;
  color: var(--fg-muted);
  background: var(--bg-subtle);
  border: 1px solid var(--border);
  border-radius: 8px;
}
table.front-matter { display: table; width: 100%; border-collapse: separate; border-spacing: 0; }
pre.front-matter { padding: 8px 12px; }
table.front-matter th, table.front-matter td {
  border: 0;
  padding: 4px 12px;
  vertical-align: top;
  background: none;
}
table.front-matter th { width: 1%; white-space: nowrap; font-weight: 600; }
table.front-matter td { white-space: pre-wrap; font-family: var(--mono); font-size: 0.95em; }
table.front-matter tr:first-child > * { padding-top: 8px; }
table.front-matter tr:last-child > * { padding-bottom: 8px; }
code {
  font-family: var(--mono);
  font-size: 0.88em;
  background: var(--code-bg);
  border: 1px solid var(--border);
  border-radius: 5px;
  padding: 0.1em 0.35em;
}
pre {
  font-family: var(--mono);
  margin: 0 0 1em;
  padding: 14px 16px;
  overflow: auto;
  background: var(--code-bg);
  border: 1px solid var(--border);
  border-radius: 8px;
  line-height: 1.5;
}
pre code { background: none; border: 0; padding: 0; font-size: 0.86em; }
pre.rawhtml, pre.mermaid { font-size: 0.86em; }
pre.chroma { padding: 0; }
pre.chroma code { display: block; padding: 14px 16px; }
hr { height: 1px; margin: 2em 0; background: var(--border); border: 0; }
table {
  border-collapse: collapse;
  margin: 0 0 1em;
  display: block;
  max-width: 100%;
  overflow: auto;
}
th, td { border: 1px solid var(--border); padding: 7px 12px; text-align: left; }
th { background: var(--bg-subtle); font-weight: 600; }
tbody tr:nth-child(2n) { background: var(--bg-subtle); }
img { max-width: 100%; height: auto; }
dl { margin: 0 0 1em; }
dt { font-weight: 600; }
dd { margin: 0 0 0.6em 1.4em; }
.footnotes { font-size: 0.9em; color: var(--fg-muted); }
.footnotes hr { margin: 2.5em 0 1em; }
sup.fnref a { text-decoration: none; }
pre.mermaid { background: var(--bg-subtle); color: var(--fg-muted); text-align: center; }
footer {
  max-width: 880px;
  margin: 0 auto;
  padding: 0 28px 40px;
  color: var(--fg-muted);
  font-size: 12px;
}
@media print {
  body { background: #fff; color: #000; }
  .markdown-body { max-width: none; padding: 0; }
  pre, table, .alert { break-inside: avoid; page-break-inside: avoid; }
})css";

// The first style of the list that the highlighter knows, else its fallback.
const highlight::Style& firstKnownStyle(std::initializer_list<std::string_view> names) {
  // Order is preference: with "github", "friendly", "pygments", when the first is unknown and the
  // second known, "friendly" is returned and "pygments" is not looked up.
  for (std::string_view name : names) {
    // A null pointer means the name is unknown. The result refers to the highlighter's own style,
    // not to a copy.
    if (const highlight::Style* style = highlight::styleNamed(name)) return *style;
  }
  // Reached when no name matches, or when the list is empty, so callers get a usable reference and
  // need no null check.
  return highlight::fallbackStyle();
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and costs no copy. It
// holds bare CSS; writePage puts the style tags around it.
std::string_view pageStylesheet() {
  return kPageStylesheet;
}

// The text is the same for every page, so it is built on the first call and kept. Initialisation
// of a local static is thread-safe, so concurrent first calls build it once. Nothing in it depends
// on a page's options.
std::string highlightCSS() {
  static const std::string kCss = [] {
    const highlight::Style& light = firstKnownStyle({"github", "friendly", "pygments"});
    // The two lists are resolved independently, so the light and dark styles may come from
    // different families; when neither list has a known name, both end in the same fallback call.
    const highlight::Style& dark = firstKnownStyle({"github-dark", "monokai", "dracula", "native"});
    // The dark rules must come second: a media query adds no specificity, so for equal selectors
    // the later rule wins, and in the opposite order the light colours would also show in dark
    // mode. The light rules stand outside any query, so whatever the dark style leaves unset keeps
    // its light value.
    return styleCSS(light, "") + "\n@media (prefers-color-scheme: dark) {\n" + styleCSS(dark, "") +
           "\n}\n";
  }();
  // Returned by value, so each caller gets its own copy and cannot change the kept text.
  return kCss;
}

}  // namespace pyx::html
