// The constants of TTunableConstante, by value type, as X-macro lists: the class's members, its
// property registrations, the program-wide statics and the copy between them are all expanded
// from these lists, so a constant is named once. Constants that the copy transforms
// (UseHexagons, TempsMemoireDamageRecu, DistanceRelaunchMouvementForMoveAndAttack) and the three
// special colours, which are checked against the named colours, have lists of their own.
#pragma once

// Booleans.
#define QEL_TUNABLE_BOOL_FIELDS(X) \
  X(UseRectangularHexaSelection) \
  X(CheminDeProductionDeBatimentDeCouleurDeCamp) \
  X(IsFarViewAndSelectionViewUseTeamColor) \
  X(ConduiteADroite) \
  X(TourelleAirAirReflexe) \
  X(ArtillerySupportActivated) \
  X(ShootOrderOnlyChangesTarget) \
  X(UseInfantryNumberDamageMultiplier) \
  X(CombatZoneRadiusSystemEnable) \
  X(ActivateShootToKillDCA) \
  X(ActivatePursuitAttack) \
  X(RetourSurPositionDesRecosActif) \
  X(RetourSurPositionApresAttackAutoActif) \
  X(EmbuscadeAutomatiqueEnForet) \
  X(UbserstressEmpecheCapture) \
  X(ReglesActives_TirReflexSilenceRadio) \
  X(UseNewAttackOrderForScript) \
  X(UsePopCap) \
  X(UseGhostCap) \
  X(ForceAffichageCercleVision) \
  X(GDMovePredictionActivated) \
  X(CheckAndCancelWaitingRequest) \
  X(TypeDommagePourChoixTerrainIsSuppression) \
  X(GainCommandPointsWithSeveralUnitsOnCommandZone)

// Signed 32-bit integers.
#define QEL_TUNABLE_INT_FIELDS(X) \
  X(AlphaGhostEtFlechePourDecryptageMax) \
  X(AlphaGhostCheminDeProduction_MoveGhost) \
  X(AlphaGhostCheminDeProduction_OpenMenu) \
  X(AlphaGhostProdBatimentDeplace) \
  X(AlphaGhostProdBatimentPose) \
  X(AlphaGhostProdUniteDeplace) \
  X(AlphaGhostProdUnitePose) \
  X(AlphaFlecheOrdreAllie) \
  X(AlphaGhostOrdreAllie) \
  X(AlphaGhostProdUniteAllie) \
  X(AlphaGhostProdBatimentAllie) \
  X(AlphaGhostSelectionQuandPasseSurAutreUnite) \
  X(AlphaGhostSelection) \
  X(AlphaCerclePorteeVisionSelection) \
  X(AlphaCerclePorteeVisionSelectionQuandPasseSurAutreUnite) \
  X(ColorAlphaForTeamInZone) \
  X(NbSalveDesignatedShot) \
  X(NbAvionsParAeroport) \
  X(NbMaxCardsInPool) \
  X(MaxNbCardsPerZoneByAlliance) \
  X(NbInitialCardsInPoolForAllianceTaille_1) \
  X(NbInitialCardsInPoolForAllianceTaille_2) \
  X(NbInitialCardsInPoolForAllianceTaille_3) \
  X(NbInitialCardsInPoolForAllianceTaille_4) \
  X(NbMin_UniteLeurre_OffensiveGenerale) \
  X(NbMax_UniteLeurre_OffensiveGenerale) \
  X(NbMin_UniteLeurre_OffensiveAerienne) \
  X(NbMax_UniteLeurre_OffensiveAerienne) \
  X(NbMin_UniteLeurre_OffensiveBlinde) \
  X(NbMax_UniteLeurre_OffensiveBlinde) \
  X(ConstructionDelayForFakeBuildingsMin) \
  X(ConstructionDelayForFakeBuildingsMax) \
  X(DefaultGameType) \
  X(DefaultDifficulty) \
  X(StockDeviseSupplementaireFacile) \
  X(StockDeviseSupplementaireMoyen) \
  X(StockDeviseSupplementaireDifficile) \
  X(PopCapTotal) \
  X(PopCapPerAlliance) \
  X(PopCapPerPlayer) \
  X(GhostCap) \
  X(TempsGenAutoDevises) \
  X(QuantiteGenAutoDevises) \
  X(QteDeviseParCamion) \
  X(NbCamionParConvoi) \
  X(TempsEntreDeuxConvois) \
  X(FumigeneMaxCount) \
  X(BonusIAMoneyForSkirmish) \
  X(ObjectifScore_TempsRestantMaxPourActivation) \
  X(ObjectifScore_AvanceMinScore) \
  X(BP_HqValue) \
  X(SeedForIAStrat) \
  X(BonusOptiqueEasy) \
  X(BonusMoneyEasy) \
  X(BonusMoneyMedium) \
  X(BonusMoneyHard) \
  X(BonusOptiqueMedium) \
  X(BonusOptiqueHard)

// Unsigned 32-bit integers.
#define QEL_TUNABLE_UNSIGNED_FIELDS(X) \
  X(AverageOnPeriod) \
  X(MaximumBatimentProduction) \
  X(VirtualFactoryQueueMaximumSlot) \
  X(MaxTimeWaitingRequest) \
  X(MaxProductionQueueSize) \
  X(MaxWaitingRequest) \
  X(MaxBatimentAndTechnoProductionSimultaneous) \
  X(MinArmyValueToUseManipulationCard) \
  X(RF_TypeRapportDeForceFeedback) \
  X(RF_TypeRapportDeForceInIaStrat)

// Colours copied as they are.
#define QEL_TUNABLE_PLAIN_COLOR_FIELDS(X) \
  X(ColorZoneStandard) \
  X(ColorBorderStandard) \
  X(ColorZoneAssombrie) \
  X(ColorZoneHighlight) \
  X(ColorReinforcement) \
  X(ColorZoneText) \
  X(Color_01_Blue) \
  X(Color_02_Red) \
  X(Color_03_Teal) \
  X(Color_04_Purple) \
  X(Color_05_Orange) \
  X(Color_06_Pink) \
  X(Color_07_Green) \
  X(Color_08_Brown) \
  X(Color_09_Black) \
  X(ColorSupplyGauge) \
  X(ColorSupplyArea)

// Colours copied only when they are among the named colours, in the order checked.
#define QEL_TUNABLE_SPECIAL_COLOR_FIELDS(X) \
  X(Color_Neutre) \
  X(Color_Invisible) \
  X(Color_Camp_Surrended)

// Lists of unsigned 32-bit integers.
#define QEL_TUNABLE_UNSIGNED_LIST_FIELDS(X) \
  X(TimeLimitTable) \
  X(ArgentInitialTable) \
  X(ArgentInitialTableForIASkirmish) \
  X(EconomyModePointsToReachTable)

// Lists of lists of unsigned 32-bit integers.
#define QEL_TUNABLE_NESTED_LIST_FIELDS(X) \
  X(VictoryTypeDestructionLevelsTable) \
  X(VictoryTypeDestructionLevelsTableForIASkirmish)

// Lists of floats.
#define QEL_TUNABLE_FLOAT_LIST_FIELDS(X) \
  X(SplashRatioDistance) \
  X(SplashRatioDamage) \
  X(PaliersTempsToChooseNewCardForAllianceTaille_1) \
  X(PaliersTempsToChooseNewCardForAllianceTaille_2) \
  X(PaliersTempsToChooseNewCardForAllianceTaille_3) \
  X(PaliersTempsToChooseNewCardForAllianceTaille_4)

// Counted references to unit descriptors.
#define QEL_TUNABLE_REFERENCE_FIELDS(X) \
  X(CommandUnitToSpawnOTAN) \
  X(CommandUnitToSpawnPACT) \
  X(FOBToSpawnOTAN) \
  X(FOBToSpawnPACT)

// Floats copied as they are (the two attack-while-moving distances are also kept squared).
#define QEL_TUNABLE_PLAIN_FLOAT_FIELDS(X) \
  X(DistanceMinimumVision) \
  X(DistanceStepToGain1APLevel) \
  X(DistanceMinToHaveAPLevelEqualToTargetArmor) \
  X(CombatZoneRadius) \
  X(RayonCercleSnapMouse) \
  X(TempsDeploiement) \
  X(MultiplicateurDistancePourBonusDissimulation) \
  X(Persistance_Bruit) \
  X(Seuil_CampColor_Avion) \
  X(Seuil_CampColor_Batiment) \
  X(Seuil_CampColor_Unit) \
  X(DistanceMinimumVisionBatimentReco) \
  X(WorldBorderMarginForMouvement) \
  X(OffsetBord) \
  X(RatioMultiplicateurPinnedProtectionForet) \
  X(DistanceMaxPourAttaquerCibleComportementAuto) \
  X(PorteeMinArmeEstConsidereCommeArtillerie) \
  X(TempsDepuisDernierDegatPourConsiderAttaqueEnnemi) \
  X(DistanceMaxAParcourirPourSupportAttaqueEnnemi) \
  X(DistanceZoneAlerte) \
  X(DistanceMaxDeRechercheDePointEmbuscade) \
  X(DistanceEnfoncementForet) \
  X(TempsEntreDeuxRepliApresOrdreDeStop) \
  X(MultiplicateurMetreRTSVersDistanceFeedbackTactique) \
  X(DistanceMaxPourAttackWhileMoving) \
  X(DistanceMaxPourAttackWhileMoving_UnitTirIndirecte) \
  X(MorphTimeToGoToMovePosition) \
  X(MorphTimeToGoToAttackPosition) \
  X(FacteurRegenerationPinnedBatiment) \
  X(FacteurRegenerationPinnedAvion) \
  X(MultiplicateurVitesseDeroute) \
  X(TempsSansTirNiDamagePourPasserHorsCombat) \
  X(TempsSansTirNiDamagePourRegen) \
  X(InstantMergeMaxDistance) \
  X(TempsFadeChemins) \
  X(FumigeneTimeout) \
  X(FumigeneAlphaGhost) \
  X(FxTolvekHeight) \
  X(FxTolvekSpacing) \
  X(MoteurHelicos_TempsDemarrage) \
  X(MoteurHelicos_TempsArret) \
  X(MultiplicateurConsommationUnitesArretees) \
  X(DistanceRepliQuandTireurInvisible) \
  X(TimeBetweenBuildingDestructionForSurrender) \
  X(TimeMaxForSurrender) \
  X(ToleranceTirTouche) \
  X(MultiplicateurDispersionQdTireurEnMouvement) \
  X(DistanceFriendlyFire) \
  X(ArtilleryDispersionTargetNotVisible) \
  X(ArtilleryDispersionMultiplierSuccessiveShots) \
  X(ArtilleryDispersionMinMultiplierSuccessiveShots) \
  X(CritMarginForArmorReduction) \
  X(CritDefaulDamagetMultiplier) \
  X(MalusDamageShootOnPosition) \
  X(RegenerationPinnedHorsCombat) \
  X(DistanceToAddToEnnemiDectectionForAAWeapon) \
  X(DistanceToAddToEnnemiDectectionForOtherWeapon) \
  X(DistanceInfanterieEnnemiDectection) \
  X(PourcentagePorteeMaxPourDeclencherTirEnForet) \
  X(PorteeObligationDeclenchementTirEnForet) \
  X(TempsEntreDeuxCamionsEnConvoiMin) \
  X(TempsEntreDeuxCamionsEnConvoiMax) \
  X(RF_NbMetreMaxAParcourir) \
  X(DistanceMaxForProjection) \
  X(TimeBeforeGainingCommandPoints) \
  X(FacteurMinTempsViseeReel) \
  X(AngleArrierePourMarcheArriere) \
  X(DistancePourDeclencherMarcheArriere) \
  X(DistancePourDeclencherMarcheArriereEnCombat) \
  X(PalierVictoireTotale) \
  X(PalierVictoireMajeure) \
  X(PalierVictoireMineure) \
  X(EnemyPlanRevealTime) \
  X(DistanceRenfortProjete_Multi) \
  X(DistanceRenfortProjete_Solo) \
  X(AccelerationSurRouteCamion) \
  X(WorldBorderMarginForOrder) \
  X(DecalageRoute) \
  X(PrecisionCursorGhost) \
  X(SeuilSnapRouteBatimentsDefense) \
  X(RayonRechercheDalleEtBatiment) \
  X(ShrinkRatioForPlacement) \
  X(MinProductionTime) \
  X(AlphaConcretizeGhost) \
  X(TempsConcretizeGhost) \
  X(TempsFadeGhost) \
  X(TailleMinimumDeRoute) \
  X(DistanceCoherence) \
  X(DistanceCoherenceAvion) \
  X(PercentMoneyForEasy) \
  X(PercentMoneyForMedium) \
  X(PercentMoneyForHard) \
  X(MultiplicateurPinnedEmbuscade) \
  X(AltitudeVol) \
  X(CouvertBonusForet) \
  X(RayonCercleDeVisionMinimum) \
  X(DistanceIgnoreForet) \
  X(JoystickTimeMinBeforeNewAxeEvent) \
  X(JoystickTimeMaxBeforeNewAxeEvent) \
  X(JoystickPuissanceVariationDeplacementInMenu) \
  X(RegenerationPinnedEnCombat) \
  X(EliminationWarningsDuration) \
  X(TempsPulseDecryptagePause) \
  X(TempsPulseDecryptageFadeIn) \
  X(TempsPulseDecryptageWait) \
  X(TempsPulseDecryptageFadeOut) \
  X(AccelerationSurRoute) \
  X(LargeurRoute) \
  X(LongueurDeDetectionPourEvitement) \
  X(LongueurParcourueBombe) \
  X(SeuilDecrocheDCA) \
  X(DistToOpenFire) \
  X(DistancePourchasse) \
  X(DistancePourchasseIncrement) \
  X(SecondesEntreDeuxDecollages) \
  X(SecondesEntreDeuxAtterrissages) \
  X(DistanceAbandonPourchasse) \
  X(WaitingTimeToFocusTargetWithMainOrientation) \
  X(WaitingTimeToFocusTargetWithMainOrientationWhenShootable) \
  X(RatioPinnedPropagande) \
  X(BlitzAccelerationRatio) \
  X(BlitzMaxSpeed) \
  X(Ratio_Infanterie_OffensiveGenerale) \
  X(TempsMinimumDeMaintienOrdre_UniteMoveAndAttack) \
  X(TempsMinimumDeMaintienOrdre_OrdreAttack) \
  X(TempsMinimumDeMaintienOrdre_UniteSansArme) \
  X(TempsMinimumDeMaintienOrdre_AutreCas) \
  X(RatioForDepotNearlyDepleted) \
  X(FxDerouteTimeout) \
  X(RayonSnapCohort) \
  X(TailleCohortLongueur) \
  X(TailleCohortLargeur) \
  X(MultiplicateurSeuilPinnedEtMortJoueurFacile) \
  X(MultiplicateurDegatInfligeParLeJoueur_Facile) \
  X(MultiplicateurSeuilPinnedEtMortIAFacile) \
  X(MultiplicateurSeuilPinnedEtMortJoueurMoyen) \
  X(MultiplicateurDegatInfligeParLeJoueur_Moyen) \
  X(MultiplicateurSeuilPinnedEtMortIAMoyen) \
  X(MultiplicateurSeuilPinnedEtMortJoueurDifficile) \
  X(MultiplicateurDegatInfligeParLeJoueur_Difficile) \
  X(MultiplicateurSeuilPinnedEtMortIADifficile)

// Floats the copy transforms (a boolean, whole ticks, a squared distance).
#define QEL_TUNABLE_TRANSFORMED_FLOAT_FIELDS(X) \
  X(UseHexagons) \
  X(TempsMemoireDamageRecu) \
  X(DistanceRelaunchMouvementForMoveAndAttack)
