name = "pkg.sub2 of RootB, beyond the package's root"
