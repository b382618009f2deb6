#pragma once

namespace engine {

// The order of a component class's FixedUpdate, Update and LateUpdate calls among all components
// (lower runs first; ties run in creation order). A class states it in one of two ways:
//
//     static constexpr int kExecutionOrder = 100;                      // a value of its own
//     using ExecutionOrderAnnotation = ExecuteBefore<SplitScreenCamera>; // relative to another class
//
// The annotation is read where the component is added, so the other class may be declared later.
template <int Order>
struct ExecutionOrder {
    static constexpr int m_order = Order;
    static constexpr int Resolve() { return Order; }
};

template <class Type>
struct ExecuteAfter {
    using m_type = Type;
    static constexpr int Resolve();
};

template <class Type>
struct ExecuteBefore {
    using m_type = Type;
    static constexpr int Resolve();
};

template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { typename T::ExecutionOrderAnnotation; }) {
        return T::ExecutionOrderAnnotation::Resolve();
    } else if constexpr (requires { T::kExecutionOrder; }) {
        return T::kExecutionOrder;
    } else {
        return 0;
    }
}

template <class Type>
constexpr int ExecuteAfter<Type>::Resolve() {
    return ExecutionOrderOf<Type>() + 1;
}

template <class Type>
constexpr int ExecuteBefore<Type>::Resolve() {
    return ExecutionOrderOf<Type>() - 1;
}

}  // namespace engine
