#pragma once
// QuietStderr: while it lives, whatever is written to the process's standard error goes
// nowhere. Libraries under SDL (the sound library's driver probes, the window system's
// clients) print their own chatter there while SDL tries them; the renderer says once, in its
// own words, what came of it.
namespace engine {

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace engine
