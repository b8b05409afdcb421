// The process exits with quenmar_dummy's result less one: 1 gives 0.
int quenmar_dummy(); int main() { return quenmar_dummy() - 1; }
