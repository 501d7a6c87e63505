/*
 * Builds row labels for messages, counting from 1: index 0 reads "row 1".
 */
#include "master/master_table.h"

namespace master {

std::string RowLabel(std::string_view tableName, size_t index, int64_t id)
{
    return std::string(tableName) + " row " + std::to_string(index + 1) + " (ID " + std::to_string(id) + ")";
}

} // namespace master
