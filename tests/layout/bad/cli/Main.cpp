/*
 * Includes a Qt header and returns success without doing anything.
 */
#include <QString>
int main() { return 0; }
