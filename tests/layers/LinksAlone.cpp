// Linked with every object of one layer and nothing above it: that the program links at all
// is the check.
int main() { return 0; }
