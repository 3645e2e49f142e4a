#pragma once

namespace engine {

// A kind of pooled tween (see PooledTween) made of two lambdas without captures: how a value of
// type V is read from and written to a context of type C. Each pair of lambdas is a kind of its
// own, with a pool of its own, and a frame calls them directly.
template <class C, class V, class GetFn, class SetFn>
struct PooledKind {
    using Context = C;
    using Value = V;

    static Value Get(Context& context) { return GetFn{}(context); }
    static void Set(Context& context, Value value) { SetFn{}(context, value); }
};

}  // namespace engine
