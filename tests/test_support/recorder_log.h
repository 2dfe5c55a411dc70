// The program stand-in web_recorder.exe (tests/fixtures/web-recorder), built beside the platform
// tests: registered as a browser, a file type's program or copied under another name, it appends
// the arguments it was started with to a log, one line per start (tab-separated, UTF-8).
#pragma once

#include <string>
#include <vector>

namespace tavik::test {

// web_recorder.exe beside the running test program.
std::wstring RecorderPath();

// The log of the recorders that this process starts, for its lifetime: the environment
// variable that the recorders read (which started programs inherit) names `folder`\recorded.txt;
// the old value is put back at the end.
class RecorderLog {
 public:
  explicit RecorderLog(const std::wstring& folder);
  ~RecorderLog();
  RecorderLog(const RecorderLog&) = delete;
  RecorderLog& operator=(const RecorderLog&) = delete;

  void Clear() const;
  // Waits until no process of the given names runs any more (every program started before the
  // call has recorded by then), at most 30 s, and returns the lines recorded; "<still running>"
  // when they did not end.
  std::vector<std::string> LinesOnceEnded(
      const std::vector<std::wstring>& names = {L"web_recorder.exe"}) const;

 private:
  std::wstring path_;
  std::wstring oldValue_;
  bool hadValue_ = false;
};

}  // namespace tavik::test
