tagjet /printer "Nyomtató ú" /tray 0 /copies 2 /objdata "cikkszam=A100" /objdata "cikkszam_nev=Csavar" /objdata "szarmazas=HU" /objdata "tulajdonos=Kov cs ‚s T rsa" "/w/címke ó.lwl"
tagjet /printer "Nyomtató ú" /tray 0 /copies 1 /objdata "cikkszam=B200" /objdata "cikkszam_nev=F£r¢ ¢ra" /objdata "szarmazas=" /objdata "tulajdonos=Kov cs ‚s T rsa" "/w/címke ó.lwl"
tagjet /printer "Nyomtató ú" /tray 0 /copies 3 /objdata "cikkszam=C300" /objdata "cikkszam_nev=Csavar "M6" 100%" /objdata "szarmazas=HU" /objdata "tulajdonos=Kov cs ‚s T rsa" "/w/címke ó.lwl"
