#pragma once
// Draw calls issued to OpenGL, counted where they are made (vertex streams, meshes), so the
// renderer can report them per frame. One GL context per thread draws, so one counter.
namespace engine {

class DrawStats {
  public:
    static void count_draw_call() { ++calls_; }
    // The calls counted since the previous take.
    static int take() {
        const int n = calls_;
        calls_ = 0;
        return n;
    }

  private:
    static inline thread_local int calls_ = 0;
};

}  // namespace engine
