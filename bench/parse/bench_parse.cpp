// Parses one Markdown corpus with pyx's parser (GFM, footnotes, definition lists) and with
// cmark-gfm (table, strikethrough, autolink, tasklist, footnotes), each in a forked child,
// and prints throughput and peak memory side by side.
//   bench_parse [--seconds S] [--size MB] [FILE|DIR ...]
// Without paths the corpus is every .md file under /usr/share/doc (each capped in size) and
// the CommonMark spec text, repeated until it reaches the requested size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include "markdown/node.h"

namespace {

// One file adds at most this much, so that no single document dominates the corpus.
constexpr std::size_t kMaxBytesPerFile = 256 * 1024;

// Crosses the pipe from child to parent as raw bytes, so it must stay trivially copyable: a string
// or vector member would arrive holding pointers into the child's memory. The zero defaults remain
// when a child sends nothing.
struct Result {
  double megabytesPerSecond = 0;
  long peakKilobytes = 0;
  int iterations = 0;
};

// Text over the limit is cut after the last line end found, so no line is split: with limit 10 and
// that line end at index 6, 7 bytes stay. Without one the cut falls at the limit itself. A file
// that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > limit) {
    std::size_t cut = text.rfind('\n', limit);
    text.resize(cut == std::string::npos ? limit : cut + 1);
  }
  return text;
}

// Directories are searched recursively and filtered by extension, while a file named directly is
// taken whatever its extension. A path that is neither adds nothing.
void addPath(const std::filesystem::path& path, std::vector<std::filesystem::path>& files) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, error)) {
      auto extension = entry.path().extension();
      if (entry.is_regular_file(error) && (extension == ".md" || extension == ".markdown")) {
        files.push_back(entry.path());
      }
    }
  } else if (std::filesystem::is_regular_file(path, error)) {
    files.push_back(path);
  }
}

std::string buildCorpus(const std::vector<std::string>& paths, std::size_t targetBytes,
                        int& fileCount) {
  std::vector<std::filesystem::path> files;
  if (paths.empty()) {
    addPath("/usr/share/doc", files);
    addPath(PYX_SPEC_TEXT, files);
  } else {
    for (const auto& p : paths) addPath(p, files);
  }
  // Directory iteration has no specified order; sorting keeps the corpus the same from run to run.
  // A file reached through two paths is kept twice.
  std::sort(files.begin(), files.end());
  std::string once;
  for (const auto& file : files) {
    once += readFile(file, kMaxBytesPerFile);
    // The blank line ends a paragraph left open, so that it does not merge with the next file's
    // first one.
    once += "\n\n";
  }
  fileCount = static_cast<int>(files.size());
  // Must return before the loop below, which would never end when appending nothing.
  if (once.empty()) return once;
  // Only whole copies are appended, so the size can overshoot: 3 MB of files with a 4 MB target
  // give 6 MB.
  std::string corpus;
  while (corpus.size() < targetBytes) corpus += once;
  return corpus;
}

using Clock = std::chrono::steady_clock;

void parseWithPyx(const std::string& corpus) {
  pyx::md::Tree tree = pyx::md::parse(corpus, pyx::md::Extensions::all());
  // An abort here ends only the measuring child; the parent sees it as a short read.
  if (!tree.root()) std::abort();
}

// Builds and frees everything on each call, so the timing covers teardown and memory does not pile
// up over iterations. Extensions have to be attached before the first feed; a name that is not
// registered is skipped.
void parseWithCmark(const std::string& corpus) {
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
    if (extension) cmark_parser_attach_syntax_extension(parser, extension);
  }
  cmark_parser_feed(parser, corpus.data(), corpus.size());
  cmark_node* document = cmark_parser_finish(parser);
  cmark_node_free(document);
  cmark_parser_free(parser);
}

// Gives the peak memory of a child that merely holds the corpus. measure() recognises it by its
// address and stops after one pass, leaving the throughput at zero.
void doNothing(const std::string&) {}

// Runs `parse` repeatedly in a child process for about `seconds` and reports through a pipe.
Result measure(void (*parse)(const std::string&), const std::string& corpus, double seconds) {
  // Peak memory is a high-water mark that never falls within a process, hence a new child for each
  // measurement.
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Result result;
    parse(corpus);  // warm-up, and the first measurement of peak memory
    auto start = Clock::now();
    double elapsed = 0;
    // The body runs at least once, so elapsed time and iterations are set even when `seconds` is
    // 0.
    do {
      parse(corpus);
      ++result.iterations;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds && parse != doNothing);
    if (parse != doNothing) {
      // 4 MB parsed 30 times in 3 s gives 40 MB/s; the warm-up counts in neither figure.
      result.megabytesPerSecond =
          static_cast<double>(corpus.size()) * result.iterations / elapsed / 1e6;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    if (write(fds[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(1);
    // _exit skips flushing stdio: the corpus line may still sit in the buffer copied from the
    // parent, and exit would print it a second time.
    _exit(0);
  }
  // With the parent's write end closed, read returns end of file if the child dies before writing,
  // instead of blocking forever.
  close(fds[1]);
  Result result;
  if (read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) {
    std::fprintf(stderr, "bench_parse: a measuring child failed\n");
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  std::size_t megabytes = 4;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--size" && i + 1 < argc) {
      megabytes = static_cast<std::size_t>(std::atol(argv[++i]));
    } else {
      paths.push_back(arg);
    }
  }
  // Done before any fork, so that the child running cmark-gfm inherits the registered extensions
  // it looks up by name.
  cmark_gfm_core_extensions_ensure_registered();
  int fileCount = 0;
  std::string corpus = buildCorpus(paths, megabytes * 1000 * 1000, fileCount);
  if (corpus.empty()) {
    std::fprintf(stderr, "bench_parse: no Markdown files found\n");
    return 1;
  }
  std::printf("corpus: %d files, %.2f MB\n", fileCount, static_cast<double>(corpus.size()) / 1e6);

  Result baseline = measure(doNothing, corpus, seconds);
  Result pyxResult = measure(parseWithPyx, corpus, seconds);
  Result cmarkResult = measure(parseWithCmark, corpus, seconds);

  // Subtracts what the process and corpus take by themselves: a peak of 30720 KB over a baseline
  // of 10240 KB is 20 MB.
  auto above = [&](const Result& r) { return (r.peakKilobytes - baseline.peakKilobytes) / 1024.0; };
  std::printf("%-10s %10s %8s %16s %18s\n", "parser", "MB/s", "runs", "peak RSS (MB)",
              "above corpus (MB)");
  std::printf("%-10s %10.1f %8d %16.1f %18.1f\n", "pyx", pyxResult.megabytesPerSecond,
              pyxResult.iterations, pyxResult.peakKilobytes / 1024.0, above(pyxResult));
  std::printf("%-10s %10.1f %8d %16.1f %18.1f\n", "cmark-gfm", cmarkResult.megabytesPerSecond,
              cmarkResult.iterations, cmarkResult.peakKilobytes / 1024.0, above(cmarkResult));
  // A failed child leaves zeros, which would make the ratios meaningless or divide by a zero
  // throughput.
  if (cmarkResult.megabytesPerSecond > 0 && above(pyxResult) > 0) {
    std::printf("pyx/cmark-gfm: throughput %.2fx, memory above corpus %.2fx\n",
                pyxResult.megabytesPerSecond / cmarkResult.megabytesPerSecond,
                above(pyxResult) / above(cmarkResult));
  }
  return 0;
}
