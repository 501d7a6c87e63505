#pragma once
// Builds a master table the way the catalogue does: the authored document
// read through FromJson, then the creation step that builds the id index.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace master_test {

// Returned through a pointer: a table copy drops its index until its own
// creation step runs.
template <class T>
std::unique_ptr<T> Build(const nlohmann::json& doc)
{
    auto table = std::make_unique<T>();
    std::string error;
    EXPECT_TRUE(table->FromJson(doc, error)) << error;
    table->OnCreate();
    return table;
}

// The error FromJson gives for the document; empty when it is accepted.
template <class T>
std::string Refusal(const nlohmann::json& doc)
{
    T table;
    std::string error;
    return table.FromJson(doc, error) ? std::string() : error;
}

} // namespace master_test
