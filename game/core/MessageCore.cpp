#include "game/core/MessageCore.h"

#include <algorithm>
#include <utility>

#include "game/core/MessageExceptions.h"

namespace game::detail {

void MessageCore::ThrowRecursiveCall() {
    throw MessageExceptions::RecursiveCallException(MessageExceptions::RECURSIVE_CALL_TEXT);
}

void MessageCore::Install(std::pmr::vector<CallbackCore> next) {
    // A running say walks the buffer of the list it started with; moving a vector keeps its buffer, so
    // parking the first replaced list keeps the walk valid. Later replacements during the same say
    // drop lists that nobody walks.
    if (m_isSaying && _walked.empty()) {
        _walked = std::move(m_action);
    }
    m_action = std::move(next);
}

void MessageCore::ReleaseWalked() {
    _walked.clear();
    _walked.shrink_to_fit();
}

void MessageCore::SubscribeCore(const CallbackCore& callback) {
    if (m_optimizeType == MessageOptimizeType::ForCall) {
        if (ContainsCore(callback)) {
            return;
        }
        if (!m_isSaying) {
            m_action.push_back(callback);
            return;
        }
        std::pmr::vector<CallbackCore> next(m_action.get_allocator());
        next.reserve(m_action.size() + 1);
        next.assign(m_action.begin(), m_action.end());
        next.push_back(callback);
        Install(std::move(next));
    } else if (m_isSaying) {
        m_actionsToAdd.insert(callback);
        m_actionsToRemove.erase(callback);
    } else {
        m_actions.insert(callback);
    }
}

void MessageCore::UnscribeCore(const CallbackCore& callback) {
    if (m_optimizeType == MessageOptimizeType::ForCall) {
        const auto found = std::find(m_action.begin(), m_action.end(), callback);
        if (found == m_action.end()) {
            return;
        }
        if (!m_isSaying) {
            m_action.erase(found);
            return;
        }
        std::pmr::vector<CallbackCore> next(m_action.get_allocator());
        next.reserve(m_action.size() - 1);
        next.insert(next.end(), m_action.begin(), found);
        next.insert(next.end(), found + 1, m_action.end());
        Install(std::move(next));
    } else if (m_isSaying) {
        m_actionsToRemove.insert(callback);
        m_actionsToAdd.erase(callback);
    } else {
        m_actions.erase(callback);
    }
}

bool MessageCore::ContainsCore(const CallbackCore& callback) const {
    if (m_optimizeType == MessageOptimizeType::ForCall) {
        return std::find(m_action.begin(), m_action.end(), callback) != m_action.end();
    }
    if (!m_isSaying) {
        return m_actions.contains(callback);
    }
    return (m_actions.contains(callback) || m_actionsToAdd.contains(callback)) &&
           !m_actionsToRemove.contains(callback);
}

bool MessageCore::HasSubscribers() const {
    if (m_optimizeType == MessageOptimizeType::ForCall) {
        return !m_action.empty();
    }
    // What will be subscribed once the pending requests are applied. The two pending sets never share
    // a callback, so any pending addition counts; a removal cancels only a callback it names.
    if (!m_actionsToAdd.empty()) {
        return true;
    }
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [this](const CallbackCore& c) { return !m_actionsToRemove.contains(c); });
}

void MessageCore::ApplyRemoves() {
    if (m_actionsToRemove.empty()) {
        return;
    }
    for (const CallbackCore& c : m_actionsToRemove) {
        m_actions.erase(c);
    }
    m_actionsToRemove.clear();
}

void MessageCore::ApplyAdditions() {
    if (m_actionsToAdd.empty()) {
        return;
    }
    m_actions.insert(m_actionsToAdd.begin(), m_actionsToAdd.end());
    m_actionsToAdd.clear();
}

}  // namespace game::detail
