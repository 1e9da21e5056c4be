// SPDX-License-Identifier: MIT
// Test helper: a mutable argc/argv built from strings, as a program's main receives
// it; with it comes the environment guard (scoped_environment.h) such tests often need.
#pragma once

#include "scoped_environment.h"

#include <initializer_list>
#include <string>
#include <vector>

class ArgumentVector {
public:
    ArgumentVector(std::initializer_list<std::string> elements)
        : m_storage(elements)
    {
        for (auto& element : m_storage)
            m_pointers.push_back(element.data());
        m_pointers.push_back(nullptr);
    }
    explicit ArgumentVector(std::vector<std::string> elements)
        : m_storage(std::move(elements))
    {
        for (auto& element : m_storage)
            m_pointers.push_back(element.data());
        m_pointers.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int argc() const { return static_cast<int>(m_storage.size()); }
    char** argv() { return m_pointers.data(); }

    /// The elements in their current order (the scanner may have moved them).
    std::vector<std::string> current() const
    {
        std::vector<std::string> result;
        for (std::size_t i = 0; i + 1 < m_pointers.size(); ++i)
            result.emplace_back(m_pointers[i]);
        return result;
    }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};
