// Test helper: a mutable argc/argv built from strings, as a program's main receives
// it, and a guard that sets or clears an environment variable for one test.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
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

class ScopedEnvironment {
public:
    /// Sets name to value for the guard's life, or clears it when value is empty.
    ScopedEnvironment(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_previous)
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
