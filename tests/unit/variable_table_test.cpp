// The variable table must stay sorted (lookups walk it by first letter) and keep its 53 rows.
#include <gtest/gtest.h>

#include <cstring>

#include "extension/variables.h"

TEST(VariableTable, HoldsEveryVariableInByteOrder) {
    ASSERT_EQ(variable_count, 53);
    EXPECT_EQ(variable_table[variable_count].name, nullptr);
    for (int i = 1; i < variable_count; i++)
        EXPECT_LT(std::strcmp(variable_table[i - 1].name, variable_table[i].name), 0)
            << variable_table[i].name;
}

TEST(VariableTable, RowsPointAtTheirStorage) {
    for (int i = 0; i < variable_count; i++) {
        const Variable& v = variable_table[i];
        int type = v.type & VAR_TYPE_MASK;
        if (type == VAR_TEXT || type == VAR_FILE_NAME)
            EXPECT_LT(std::strlen(static_cast<const char*>(v.value)), static_cast<size_t>(v.size))
                << v.name;
        else
            EXPECT_EQ(v.size, 4) << v.name;
    }
    EXPECT_EQ(tab_width, 8);
    EXPECT_STREQ(tmp_file_pathname, "/var/tmp");
    EXPECT_EQ(std::strlen(error_format_string), 118u);
}
