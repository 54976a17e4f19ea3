root = "RootA"
