#pragma once
// A counted reference to one of the border's interfaces: AddRef on copy, Release on reset.

#include <utility>

namespace qv::report {

template <typename T>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(T* p) : p_(p) {  // NOLINT: takes a new reference
        if (p_) p_->AddRef();
    }
    TComPtr(const TComPtr& o) : TComPtr(o.p_) {}
    TComPtr(TComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~TComPtr() { reset(); }
    TComPtr& operator=(const TComPtr& o) {
        TComPtr copy(o);
        std::swap(p_, copy.p_);
        return *this;
    }
    TComPtr& operator=(TComPtr&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace qv::report
