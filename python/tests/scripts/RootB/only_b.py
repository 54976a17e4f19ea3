root = "RootB"
