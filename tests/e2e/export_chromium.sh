#!/bin/sh
# Exported pages of a document with every construct, and of one with front matter, alerts and
# emoji shortcodes, open in headless Chromium without console errors, and their DOM holds what
# the documents promised. Skipped (77) without Chromium.
# Usage: export_chromium.sh PYX_BINARY [SCREENSHOT_DIR]
# With SCREENSHOT_DIR, light and dark screenshots are left there for a human to look at.
set -eu

pyx=${1:?usage: export_chromium.sh PYX_BINARY [SCREENSHOT_DIR]}
shots=${2:-}
chromium=/usr/bin/chromium
[ -x "$chromium" ] || { echo "SKIP: $chromium is not installed"; exit 77; }

work=$(mktemp -d /tmp/pyx-e2e-export-XXXXXX)
trap 'rm -rf "$work"' EXIT

# A 24x16 gradient.
echo 'iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAACqElEQVR42hXSIc61OgBF0TecX5IqRAWqQVYSFKIC1SC3JFWIChRBVpIqRAWqQVYikQzl3e8MYImd898/SkWpKQ2lpWhKRxkoI2WiQJkpC2Wl7JRAOSgn5aLclEJ5KC/lo/z3j1yRa3JDbsma3JEH8kieyJBn8kJeyTs5kA/ySb7IN7mQH/JL/sg/KFWkmtSQWpImdaSBNJImEqSZtJBW0k4KpIN0ki7STSqkh/SSPtIPihWxJjbElqiJHXEgjsSJCHEmLsSVuBMD8SCexIt4EwvxIb7Ej/iDQkWoCQ2hJWhCRxgII2EiQJgJC2El7IRAOAgn4SLchEJ4CC/hI/ygrWKr2Rq2lk2zdWwD28g2scE2sy1sK9vOFtgOtpPtYrvZCtvD9rJ9bD/IV/ga3+BbvMZ3+AE/4ic8+Bm/4Ff8jg/4A3/iL/yNL/gH/+I//A9yFa7GNbgWp3EdbsCNuAkHbsYtuBW34wLuwJ24C3fjCu7BvbgP94OooIYGWtDQwQAjTPxthgVW2PlrdsAJF9z83eyBFz74QbbC1tgG22I1tsMO2BE7YcHO2AW7YndswB7YE3thb2zBPtgX+2F/kKkwNabBtBiN6TADZsRMGDAzZsGsmB0TMAfmxFyYG1MwD+bFfJgf1Ff0NX1D39Jr+o5+oB/pJ3roZ/qFfqXf6QP9QX/SX/Q3faF/6F/6j/4H6Qpdoxt0i9boDj2gR/T0V0zP6AW9ond0QB/oE32hb3RBP+gX/aF/kKpQNapBtSiN6lADakRNKFAzakGtqB0VUAfqRF2oG1VQD+pFfagfJCtkjWyQLVIjO+SAHJETEuSMXJArckcG5IE8kRfyRhbkg3yRH/IHiQpRIxpEi9CIDjEgRsSEADEjFsSK2BEBcSBOxIW4EQXxIF7Eh/gfk1I1n+0RRdIAAAAASUVORK5CYII=' |
  base64 -d >"$work/gradient.png"

cat >"$work/doc.md" <<'MD'
# Every construct

A paragraph with **strong**, *emphasis*, ~~struck~~, `code < span`, a [link](https://example.org "Title"),
an autolink <https://example.org>, www.example.org, a footnote[^1] and raw <kbd>HTML</kbd>.
A hard break follows  
here, and Tom &amp; Jerry means Tom & Jerry. [Bad](javascript:alert(1)) links go nowhere, and
so do [disguised](javascript&#58;alert(1)) ones; [a file](<my notes.md>) gets a working address.

## Lists

- one
- two
  1. nested
  2. ordered
- [x] done
- [ ] todo

3. starts at three
4. four

> A quote with a second paragraph.
>
> > And a nested one.

---

## Table

| Left | Right | Centre | None |
|:-----|------:|:------:|------|
| a    | 1     | x      | plain |
| b    | 22    |        |

## Code

```go
package main

func main() { println("hi < there") }
```

    indented code

```mermaid
graph TD; A-->B
```

<div class="raw">raw block</div>

Term
: Its definition.

![Gradient *image*](gradient.png "A gradient")

Math stays literal: $x^2$.

### Intro
### Intro

[^1]: The footnote text.
MD

"$pyx" -o "$work/page.html" "$work/doc.md"

run_chromium() {
  "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$(mktemp -d "$work/profile-XXXXXX")" "$@"
}

run_chromium --enable-logging=stderr --v=0 --dump-dom "file://$work/page.html" \
  >"$work/dom.html" 2>"$work/log.txt" || { cat "$work/log.txt"; exit 1; }

status=0
# The page has no script of its own: any console message, error or refused load is a fault.
if grep -E 'CONSOLE|Uncaught|Refused to|Not allowed to load' "$work/log.txt"; then
  echo "FAIL: console output above"
  status=1
fi
for want in '<main class="markdown-body">' '<h1 id="every-construct">' '<table>' \
  '<pre class="chroma">' '<pre class="mermaid">' '<pre class="rawhtml">' '<li class="task">' \
  '<section class="footnotes">' '<img src="data:image/png;base64,' '<a href="">Bad</a>' \
  '<h3 id="intro-0">' '&lt;kbd&gt;HTML&lt;/kbd&gt;' '<dl>' '<footer>rendered by pyx' \
  '<a href="">disguised</a>' '<a href="my%20notes.md">' 'Tom &amp; Jerry means' \
  'class="footnote-backref"'; do
  grep -qF "$want" "$work/dom.html" || { echo "FAIL: DOM lacks $want"; status=1; }
done
# No element the document did not ask for: raw HTML must stay text.
if grep -qE '<kbd>|<div class="raw">' "$work/dom.html"; then
  echo "FAIL: raw HTML was passed through"
  status=1
fi

# What READMEs use beyond GFM: front matter (whose title names the page, as the document has
# no level-1 heading), the five alerts and emoji shortcodes.
cat >"$work/extras.md" <<'MD'
---
title: Release notes
version: 2.1
tags:
  - alerts
  - emoji
---
## Shipped :rocket:

> [!NOTE]
> Useful information that readers should know, even when skimming.

> [!TIP]
> Helpful advice: run `make :rocket:` (code keeps its colons).

> [!IMPORTANT]
> Key information that readers need to reach their goal.

> [!WARNING]
> Urgent information that needs attention to avoid problems :warning:.

> [!CAUTION]
> Risky or negative outcomes of certain actions.

> [!NOTE] with text on the marker line stays a quote.

Thanks :+1: :tada: and :not_a_code:.
MD

"$pyx" -o "$work/extras.html" "$work/extras.md"
run_chromium --enable-logging=stderr --v=0 --dump-dom "file://$work/extras.html" \
  >"$work/extras-dom.html" 2>"$work/extras-log.txt" || { cat "$work/extras-log.txt"; exit 1; }
if grep -E 'CONSOLE|Uncaught|Refused to|Not allowed to load' "$work/extras-log.txt"; then
  echo "FAIL: console output above (extras)"
  status=1
fi
for want in '<title>Release notes</title>' '<table class="front-matter" aria-label="Front matter">' \
  '<th scope="row">tags</th><td>- alerts' '<div class="alert alert-note" role="note">' \
  '<div class="alert alert-tip" role="note">' '<div class="alert alert-important" role="note">' \
  '<div class="alert alert-warning" role="note">' '<div class="alert alert-caution" role="note">' \
  '</svg>Caution</p>' '<blockquote>' 'Shipped 🚀' '<code>make :rocket:</code>' \
  'Thanks 👍 🎉 and :not_a_code:.'; do
  grep -qF "$want" "$work/extras-dom.html" || { echo "FAIL: extras DOM lacks $want"; status=1; }
done
if grep -qE '<script|javascript:' "$work/extras-dom.html"; then
  echo "FAIL: the extras page carries script"
  status=1
fi

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  run_chromium --hide-scrollbars --window-size=1000,2600 --screenshot="$shots/export-light.png" \
    --blink-settings=preferredColorScheme=1 "file://$work/page.html" 2>/dev/null
  run_chromium --hide-scrollbars --window-size=1000,2600 --screenshot="$shots/export-dark.png" \
    --blink-settings=preferredColorScheme=0 "file://$work/page.html" 2>/dev/null
  run_chromium --hide-scrollbars --window-size=1000,1300 --screenshot="$shots/extras-light.png" \
    --blink-settings=preferredColorScheme=1 "file://$work/extras.html" 2>/dev/null
  run_chromium --hide-scrollbars --window-size=1000,1300 --screenshot="$shots/extras-dark.png" \
    --blink-settings=preferredColorScheme=0 "file://$work/extras.html" 2>/dev/null
fi

[ $status -eq 0 ] && echo "export page opens cleanly in Chromium"
exit $status
