#pragma once
#include <QSqlDatabase>

// Fills a new test database with a small shop: categories, origins, partners, about thirty items
// (services among them, one below its minimum stock), and posted documents with their stock card
// rows and cash box entries, made by the program's own posting.
void PopulateDemoShop(const QSqlDatabase &d);
