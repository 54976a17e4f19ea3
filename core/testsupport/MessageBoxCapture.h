// Stands in for the user while it lives: records every message box presented and answers each with
// the next scripted answer (1, "Ok", once the script is used up). Restores the previous presenter
// when it ends.
#pragma once

#include "core/platform/MessageBoxPresenter.h"

#include <deque>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace Qelvane::TestSupport {

class MessageBoxCapture final : public Platform::MessageBoxPresenter {
public:
  // Installs the capture, with answers given in presentation order.
  explicit MessageBoxCapture(std::initializer_list<int> answers = {});
  ~MessageBoxCapture() override;
  MessageBoxCapture(const MessageBoxCapture &) = delete;
  MessageBoxCapture &operator=(const MessageBoxCapture &) = delete;

  // Adds an answer at the end of the script.
  void AddAnswer(int answer);
  // Sets the answer given once the script is used up (1 by default).
  void SetDefaultAnswer(int answer);
  // The boxes presented so far, in order.
  std::vector<Platform::MessageBoxRequest> Requests() const;
  // How many boxes were presented.
  std::size_t Count() const;

private:
  int Present(const Platform::MessageBoxRequest &request) override;

  mutable std::mutex lock_;
  std::deque<int> answers_;
  int defaultAnswer_ = Platform::kMessageBoxAnswerOk;
  std::vector<Platform::MessageBoxRequest> requests_;
  Platform::MessageBoxPresenter *previous_;
};

} // namespace Qelvane::TestSupport
