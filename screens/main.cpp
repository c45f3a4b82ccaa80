// PLACEHOLDER: the entry point comes here.
int main() { return 0; }
