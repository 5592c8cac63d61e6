// A named pipe in place of a file, for the tests of readers that must refuse
// one. A reader that opens it the blocking way would wait for a writer for
// good; the pipe's own writer keeps looking for such a reader and lets it go
// (with `feed` and then the end of the data), so that a reader that does
// wait makes its test fail instead of hanging the suite. Owned by the test;
// the pipe goes with it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kd::test {

class NamedPipe {
 public:
  explicit NamedPipe(std::string path, std::string feed = std::string())
      : m_path(std::move(path)), m_feed(std::move(feed)) {
    m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
    if (m_made) m_writer = std::thread([this] { releaseWaitingReaders(); });
  }
  ~NamedPipe() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable()) m_writer.join();
    if (m_made) ::unlink(m_path.c_str());
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool made() const { return m_made; }
  const std::string& path() const { return m_path; }

 private:
  void releaseWaitingReaders() {
    // A reader that has gone again must not end the test process through
    // SIGPIPE: this thread's writes fail with EPIPE instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
      // Without waiting: this open succeeds only while a reader has the pipe open.
      const int descriptor = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (descriptor >= 0) {
        // The name may hold a saved file by now: only a pipe is fed.
        struct stat info {};
        if (!m_feed.empty() && ::fstat(descriptor, &info) == 0 && S_ISFIFO(info.st_mode)) {
          (void)!::write(descriptor, m_feed.data(), m_feed.size());
        }
        ::close(descriptor);
      }
      m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stop; });
    }
  }

  std::string m_path;
  std::string m_feed;
  bool m_made = false;
  bool m_stop = false;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_writer;
};

}  // namespace kd::test
