int quenmar_dummy() { return 1; }
