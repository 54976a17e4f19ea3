#include "core/testsupport/MessageBoxCapture.h"

namespace Qelvane::TestSupport {

MessageBoxCapture::MessageBoxCapture(std::initializer_list<int> answers)
    : answers_(answers), previous_(Platform::SetMessageBoxPresenter(this)) {}

MessageBoxCapture::~MessageBoxCapture() {
  Platform::SetMessageBoxPresenter(previous_);
}

void MessageBoxCapture::AddAnswer(int answer) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(answer);
}

void MessageBoxCapture::SetDefaultAnswer(int answer) {
  std::lock_guard<std::mutex> guard(lock_);
  defaultAnswer_ = answer;
}

std::vector<Platform::MessageBoxRequest> MessageBoxCapture::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

std::size_t MessageBoxCapture::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_.size();
}

int MessageBoxCapture::Present(const Platform::MessageBoxRequest &request) {
  std::lock_guard<std::mutex> guard(lock_);
  requests_.push_back(request);
  if (answers_.empty()) {
    return defaultAnswer_;
  }
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

} // namespace Qelvane::TestSupport
