#include "stage.h"

namespace rt {

void Stage::resize(int w, int h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  touchScene();
  Event e{EventType::Resize};
  e.target = e.currentTarget = this;
  dispatch(e);
}

}  // namespace rt
