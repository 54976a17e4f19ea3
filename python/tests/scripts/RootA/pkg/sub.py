name = "pkg.sub of RootA"
