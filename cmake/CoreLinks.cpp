// Links the core libraries whole without Qt Widgets (see the top-level CMakeLists.txt).
int main() {
    return 0;
}
