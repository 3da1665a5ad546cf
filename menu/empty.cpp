// placeholder until the menus land
