#include "engine/core/ref.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Tracked::Tracked() : lifeline_(new Lifeline{this, 1}), instanceId_(nextInstanceId++) {}

Tracked::~Tracked() {
    lifeline_->target = nullptr;
    detail::Release(lifeline_);
}

namespace detail {
void Release(Lifeline* l) {
    if (l && --l->refs == 0) delete l;
}
}  // namespace detail

}  // namespace engine
