// Reelwright's standard error as the host passes it on: every line as it
// came, but for its failure line ("reelwright: export failed: FILE:
// REASON"), which the host keeps and repeats in its verdict, so that the
// reason is said once, last, where the user looks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

constexpr char kReelwrightFailurePrefix[] = "reelwright: export failed: ";

class ReelwrightErrors {
 public:
  explicit ReelwrightErrors(std::FILE* pPass) : m_pPass(pPass) {}
  // Bytes as they came from the pipe, in any pieces.
  void Feed(std::string_view bytes);
  // The pipe has ended: a last line without a line end counts too.
  void End();
  // "FILE: REASON" from the failure line (at most 240 bytes), empty when
  // none came.
  const std::string& Failure() const { return m_strFailure; }

 private:
  void Line(std::string_view line);

  std::FILE* m_pPass;
  std::string m_strPartial;
  std::string m_strFailure;
};

}  // namespace host
