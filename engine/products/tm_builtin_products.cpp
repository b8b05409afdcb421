#include "engine/products/tm_builtin_products.h"

bool TM_is_builtin_inland_product_line(uint16_t productLine) { return productLine == 9; }

bool TM_is_builtin_offshore_product_line(uint16_t productLine) { return productLine == 8; }

bool TM_is_builtin_unified_product_line(uint16_t productLine) {
    return productLine == 12 || productLine == 24;
}
